#include "sync/qt_process_launcher.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

namespace horavel::sync {

RunError QtProcessLauncher::RunAndWait(const std::string& program,
                                       const std::vector<std::string>& arguments) {
    const QString path = QString::fromStdString(program);
    const QFileInfo info(path);
    if (!info.exists()) return RunError::FileNotFound();
    if (!info.isFile() || !info.isExecutable()) return RunError::PermissionDenied();

    QStringList args;
    for (const std::string& a : arguments) args << QString::fromStdString(a);
    QProcess process;
    process.setProgram(path);
    process.setArguments(args);
    process.setWorkingDirectory(QDir::currentPath());
    process.setProcessChannelMode(QProcess::ForwardedChannels);

    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    process.start();
    if (!process.waitForStarted(-1)) {
        return RunError::Other(75,
                               "Path/File access error: " + process.errorString().toStdString());
    }
    while (process.state() != QProcess::NotRunning) {
        loop.exec();
        // The loop also ends when the application is told to quit; the databases belong to
        // the client until it has ended, so the wait goes on, without the event loop now.
        if (process.state() != QProcess::NotRunning) process.waitForFinished(-1);
    }
    return RunError::Ok();
}

}  // namespace horavel::sync
