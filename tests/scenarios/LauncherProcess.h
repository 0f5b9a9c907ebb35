#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace launchertest {

// The zephra executable built beside the running test program.
inline std::filesystem::path LauncherPath() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "zephra";
}

struct LauncherRun {
    bool exited = false;
    int status = -1;     // the exit status when exited
    int signal = 0;      // the signal that ended it otherwise
    std::string output;  // stdout and stderr together
};

// Runs a program with the arguments and extra environment ("NAME=value"), directly (no shell), in
// workingFolder when one is given, and collects what it prints.
inline LauncherRun RunProgram(const std::filesystem::path& path, const std::vector<std::string>& arguments,
                              const std::vector<std::string>& environment = {},
                              const std::filesystem::path& workingFolder = {}) {
    LauncherRun run;
    const std::string program = std::filesystem::absolute(path).string();
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> variables(environment);
    for (char** variable = environ; *variable != nullptr; ++variable) variables.emplace_back(*variable);
    std::vector<char*> envp;
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);

    int output[2];
    if (::pipe2(output, O_CLOEXEC) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDERR_FILENO);
    if (!workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    if (spawned != 0) {
        ::close(output[0]);
        return run;
    }
    char buffer[4096];
    for (ssize_t got; (got = ::read(output[0], buffer, sizeof(buffer))) > 0;) run.output.append(buffer, got);
    ::close(output[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.exited = WIFEXITED(status);
    run.status = run.exited ? WEXITSTATUS(status) : -1;
    run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return run;
}

// The launcher, as RunProgram runs it.
inline LauncherRun RunLauncher(const std::vector<std::string>& arguments,
                               const std::vector<std::string>& environment = {},
                               const std::filesystem::path& workingFolder = {}) {
    return RunProgram(LauncherPath(), arguments, environment, workingFolder);
}

}  // namespace launchertest
