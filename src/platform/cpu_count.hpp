#pragma once
// How many CPUs this process may run on.

namespace quillet {

// The CPUs of the process's affinity mask (what taskset, a container's cpuset
// or a Windows job leaves it), at least 1: std::thread::hardware_concurrency()
// counts the whole machine's, and threads beyond the allowed CPUs only wait.
unsigned UsableCpuCount();

}  // namespace quillet
