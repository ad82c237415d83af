#pragma once
// A program the test starts in a process of its own, as a person would from a terminal: in its
// folder, with the environment the test gives, its output in a file. It is killed, with the processes it
// started, if the test ends first, however the test ends.

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

namespace TeskTest
{

class ChildProgram
{
public:
    // Runs `folder`/`program` with `arguments`; `environment` is set on top of the test's own,
    // less the variables whose names start with `withheld` (empty: none). Standard output and error
    // go to `output` (empty: the test's own).
    ChildProgram(const std::string& folder, const std::string& program,
                 const std::vector<std::string>& arguments,
                 const std::vector<std::pair<std::string, std::string>>& environment,
                 const std::string& output = "", const std::string& withheld = "");
    ~ChildProgram();
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    bool Running() { return !Ended(std::chrono::milliseconds(0)); }
    void Signal(int signal);
    // Whether the program ended within `wait`; then its wait status is in WaitStatus().
    bool Ended(std::chrono::milliseconds wait);
    int WaitStatus() const { return mStatus; }
    // Also the id of its process group, where what it starts stays unless it moves it.
    pid_t Pid() const { return mPid; }

private:
    pid_t mPid = -1;
    int mStatus = 0;
    bool mEnded = false;
};

} // namespace TeskTest
