#pragma once
// What the configuration rules ask of their window. Controls are named as the window names
// them: "txtMas90Path", "tbxHost", "tbxPort", "lblMas90Path", "lblMAS200Host",
// "lblMAS200Port", "cmdAccept"; the two option buttons are optMas90 index 0 (MAS 90) and
// index 1 (MAS 200).

#include <string>
#include <string_view>

namespace horavel::sync {

// The window colour of an editable box, or the button-face colour of a disabled one.
enum class Look { kWindow, kButtonFace };

class ConfigureView {
  public:
    virtual ~ConfigureView() = default;
    virtual std::string Text(std::string_view control) = 0;
    // The text of a box or the caption of a label.
    virtual void SetText(std::string_view control, const std::string& text) = 0;
    virtual void SetEnabled(std::string_view control, bool enabled) = 0;
    virtual void SetLook(std::string_view control, Look look) = 0;
    // Checks optMas90 `index` without raising its click.
    virtual void SetKindChecked(int index) = 0;
    virtual void SetFocus(std::string_view control) = 0;
    virtual void SetStatusPanel(int panel, const std::string& text) = 0;
    // Escape: out of sight, still loaded.
    virtual void Hide() = 0;
    // Accept or Cancel: the window goes, and its next showing loads afresh.
    virtual void Unload() = 0;
};

}  // namespace horavel::sync
