#include "exit_deadline.h"

// The deadline guards against a deadlock of Qt's Wayland client, which Windows does not have; here
// it watches nothing. (Ending the process from a second thread would, under Wine, wait on the
// loader for the main thread.)
ExitDeadline::ExitDeadline(int, std::chrono::milliseconds) { }

ExitDeadline::~ExitDeadline() = default;
