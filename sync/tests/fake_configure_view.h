#pragma once
// The configuration window as its rules see it: control texts, enabled states, looks, the
// checked option, focus and whether it was hidden or unloaded.

#include <map>

#include "sync/configure_view.h"

namespace horavel::sync::testing {

class FakeConfigureView : public ConfigureView {
  public:
    FakeConfigureView() { texts["tbxPort"] = "10000"; }

    std::string Text(std::string_view control) override { return texts[std::string(control)]; }
    void SetText(std::string_view control, const std::string& text) override {
        texts[std::string(control)] = text;
    }
    void SetEnabled(std::string_view control, bool on) override {
        enabled[std::string(control)] = on;
    }
    void SetLook(std::string_view control, Look look) override {
        looks[std::string(control)] = look;
    }
    void SetKindChecked(int index) override { checked = index; }
    void SetFocus(std::string_view control) override { focus = control; }
    void SetStatusPanel(int panel, const std::string& text) override { panels[panel] = text; }
    void Hide() override { ++hidden; }
    void Unload() override { ++unloaded; }

    std::map<std::string, std::string> texts;
    std::map<std::string, bool> enabled;
    std::map<std::string, Look> looks;
    std::map<int, std::string> panels;
    int checked = -1;
    std::string focus;
    int hidden = 0;
    int unloaded = 0;
};

}  // namespace horavel::sync::testing
