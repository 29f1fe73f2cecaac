// The C++ tests' launcher of this build's game-server program: starts it with the given
// arguments, its output appended to a log file, and waits for the "listening on" line that
// this launch wrote (so a restart on the same log is not fooled by the last one); stops it by
// its process id. The server's own tests (ServerProcess), the game's tests against the real
// server (GameServerProcess) and the sign-in tests against it start their servers here.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testsupport {

class GameServerLauncher {
public:
    struct Settings {
        std::string program;
        // After the program's path: the command ("serve") and its flags.
        std::vector<std::string> arguments;
        std::filesystem::path logFile;
        // Set, then taken away, in the server's environment only.
        std::vector<std::pair<std::string, std::string>> environment = {};
        std::vector<std::string> unset = {};
        // The open-file limit (soft and hard) the program starts under; 0 leaves it.
        unsigned openFiles = 0;
        int stopSignal = SIGTERM;
        std::chrono::milliseconds startLimit{20000};
    };

    explicit GameServerLauncher(Settings settings) : stopSignal(settings.stopSignal), logFile(settings.logFile) {
        std::error_code ignored;
        const auto before = std::filesystem::exists(logFile) ? std::filesystem::file_size(logFile, ignored) : 0;
        std::vector<std::string> args{settings.program};
        args.insert(args.end(), settings.arguments.begin(), settings.arguments.end());
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        child = fork();
        if (child == 0) {
            const int out = open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            dup2(out, STDOUT_FILENO);
            dup2(out, STDERR_FILENO);
            for (const auto& [name, value] : settings.environment) setenv(name.c_str(), value.c_str(), 1);
            for (const std::string& name : settings.unset) unsetenv(name.c_str());
            if (settings.openFiles > 0) {
                const rlimit files{settings.openFiles, settings.openFiles};
                setrlimit(RLIMIT_NOFILE, &files);
            }
            execv(argv[0], argv.data());
            _exit(127);
        }
        const std::string mark = "listening on 127.0.0.1:";
        const auto until = std::chrono::steady_clock::now() + settings.startLimit;
        while (boundPort == 0 && std::chrono::steady_clock::now() < until) {
            const std::string all = log();
            const std::string text = all.substr(std::min<std::size_t>(before, all.size()));
            if (const auto at = text.find(mark); at != std::string::npos) {
                boundPort = std::atoi(text.c_str() + at + mark.size());
                break;
            }
            int status = 0;
            if (waitpid(child, &status, WNOHANG) == child) {
                child = -1;
                whyNot = "game-server ended before it listened (status " + std::to_string(status) + "):\n" + tail();
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (boundPort == 0) whyNot = "game-server did not listen in time:\n" + tail();
    }
    ~GameServerLauncher() {
        if (child > 0) signalAndWait(stopSignal);
    }
    GameServerLauncher(const GameServerLauncher&) = delete;
    GameServerLauncher& operator=(const GameServerLauncher&) = delete;

    bool running() const { return boundPort > 0; }
    int port() const { return boundPort; }
    // Why the server is not running, with the end of its log (the test's folder may be gone
    // by the time the failure is read).
    const std::string& problem() const { return whyNot; }
    std::string log() const {
        std::ifstream file(logFile);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    // Sends the signal and gives the exit status, or -signal when the signal ended it.
    int signalAndWait(int signal) {
        if (child <= 0) return 0;
        kill(child, signal);
        int status = 0;
        waitpid(child, &status, 0);
        child = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }

private:
    std::string tail() const {
        constexpr std::size_t shown = 2000;
        const std::string text = log();
        return text.size() > shown ? text.substr(text.size() - shown) : text;
    }

    int stopSignal;
    std::filesystem::path logFile;
    pid_t child = -1;
    int boundPort = 0;
    std::string whyNot;
};

}  // namespace testsupport
