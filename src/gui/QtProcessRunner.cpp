/*
 * Runs external programs with QProcess. RunAndWait starts the program with no input and with
 * stdout and stderr merged. It then runs a local event loop until the program ends or fails to
 * start, passes each finished output line to the watch as it arrives, and polls the watch for a
 * stop request. StartDetached only starts a program and reports whether that worked.
 */
#include "gui/QtProcessRunner.h"

#include <unistd.h>

#include <QEventLoop>
#include <QProcess>
#include <QStringList>
#include <QTimer>

#include "gui/QtText.h"

namespace tessary::gui {

namespace {

constexpr int kWatchIntervalMs = 100;
// A stop request is seen within one watch interval. After terminate, kill follows kGraceMs later
// unless the program has ended by then.
constexpr int kGraceMs = 2000;  // after a polite stop, the program is killed

// Gives the process its program and arguments and no input; false when argv names no program.
bool Prepare(QProcess& process, const std::vector<std::string>& argv, ProcessResult& result) {
  // argv[0] is the program and the rest are its arguments. An empty list or an empty program name
  // leaves Started false.
  if (argv.empty() || argv[0].empty()) {
    result.ErrorText = "No program named.";
    return false;
  }
  QStringList arguments;
  for (size_t i = 1; i < argv.size(); ++i) arguments << Q(argv[i]);
  process.setProgram(Q(argv[0]));
  process.setArguments(arguments);
  process.setStandardInputFile(QProcess::nullDevice());
  return true;
}

}  // namespace

ProcessResult QtProcessRunner::RunAndWait(const std::vector<std::string>& argv, const std::string& workingDir,
                                          const ProcessWatch& watch) {
  ProcessResult result;
  QProcess process;
  if (!Prepare(process, argv, result)) return result;
  if (!workingDir.empty()) process.setWorkingDirectory(Q(workingDir));
  process.setProcessChannelMode(QProcess::MergedChannels);
  // The program ends with the desktop program, however that ends.
  const pid_t parent = getpid();
  process.setChildProcessModifier([parent] { TieChildToParent(parent); });

  QEventLoop loop;
  size_t lineStart = 0;  // where the unfinished last line of the output starts
  QObject::connect(&process, &QProcess::readyReadStandardOutput, [&] {
    const QByteArray chunk = process.readAllStandardOutput();
    result.Output.append(chunk.constData(), static_cast<size_t>(chunk.size()));
    // PassOutputLines gets the whole output and the start of the unfinished line, and returns
    // where the new unfinished line starts. A line split across two chunks is therefore passed
    // once it is complete.
    lineStart = PassOutputLines(result.Output, lineStart, watch);
  });
  QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
  bool failedToStart = false;
  QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
    if (error != QProcess::FailedToStart) return;
    failedToStart = true;
    loop.quit();
  });
  QTimer watchTimer;
  QObject::connect(&watchTimer, &QTimer::timeout, [&] {
    // Only the first stop request acts, since Stopped blocks a second terminate. A watch without
    // StopRequested never stops the program.
    if (result.Stopped || !watch.StopRequested || !watch.StopRequested()) return;
    result.Stopped = true;
    process.terminate();
    // The kill timer uses process as its context, so it is dropped if the QProcess is destroyed
    // before it fires.
    QTimer::singleShot(kGraceMs, &process, &QProcess::kill);
  });

  process.start();
  // A program that is not found fails at once, before the loop would run.
  if (!failedToStart) {
    watchTimer.start(kWatchIntervalMs);
    loop.exec();
  }
  if (failedToStart) {
    // The error text is the program name followed by Qt's reason. Started stays false.
    result.ErrorText = argv[0] + ": " + S(process.errorString());
    return result;
  }
  result.Started = true;
  const QByteArray rest = process.readAllStandardOutput();
  result.Output.append(rest.constData(), static_cast<size_t>(rest.size()));
  // A last line without a line end is passed by giving a copy of the output a final newline.
  // result.Output keeps the bytes exactly as received.
  if (lineStart < result.Output.size()) PassOutputLines(result.Output + "\n", lineStart, watch);
  // A crash has no exit code of its own, so it reports 128 + 9 = 137. A normal end reports the
  // program's exit code.
  result.ExitStatus = process.exitStatus() == QProcess::CrashExit ? 128 + 9 : process.exitCode();
  return result;
}

ProcessResult QtProcessRunner::StartDetached(const std::vector<std::string>& argv) {
  ProcessResult result;
  QProcess process;
  if (!Prepare(process, argv, result)) return result;
  result.Started = process.startDetached();
  if (!result.Started) result.ErrorText = argv[0] + ": " + S(process.errorString());
  // ExitStatus is 0 when the program started and -1 when it did not. A detached program's real
  // exit is never seen here.
  result.ExitStatus = result.Started ? 0 : -1;
  return result;
}

}  // namespace tessary::gui
