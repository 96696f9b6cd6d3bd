// Times two shell command lines as whole processes, run alternately A B A B ... so that both
// see the same state of the machine, and sets A beside B: wall time, peak memory, and the
// median of the per-pair ratios A/B. Targets are reported as PASS or MISS lines; a miss is
// a finding, not a failure, so only a broken command or a bad option makes this exit non-zero.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kExitCommandFailed = 1;
constexpr int kExitUsage = 2;

struct Options {
    std::string Name;
    int Runs = 7;
    int Warmups = 1;
    std::optional<double> TargetRatio;   // highest A/B that passes
    std::optional<double> MaxRssMib;     // highest peak memory of A that passes
    std::string Prepare;                 // run untimed before every run, when not empty
    std::string CommandA;
    std::string CommandB;
};

struct Sample {
    double Seconds;
    long MaxRssKib;  // ru_maxrss: KiB on Linux
};

void PrintUsage(std::FILE* to) {
    std::fputs(
        "Usage: process_timer [--name NAME] [--runs N] [--warmup N] [--target RATIO]\n"
        "                     [--max-rss-mib MIB] [--prepare 'COMMAND'] [--] 'COMMAND A' 'COMMAND B'\n"
        "Runs each command line through /bin/sh -c, alternately, N counted times after the\n"
        "warm-up runs, and prints min / median / max wall time and peak memory of each,\n"
        "then the median of the per-pair ratios A/B.\n"
        "  --target RATIO     PASS when that median is at most RATIO, else MISS\n"
        "  --max-rss-mib MIB  PASS when A's peak memory is at most MIB, else MISS\n"
        "  --prepare COMMAND  run untimed before every run of A and of B, e.g. to remove outputs\n"
        "The commands read /dev/null and write their standard output to /dev/null; their\n"
        "standard error stays. Exit status: 0 also on a MISS, 1 when a command fails,\n"
        "2 on bad options.\n",
        to);
}

[[noreturn]] void UsageError(const std::string& message) {
    std::fprintf(stderr, "process_timer: %s\n", message.c_str());
    PrintUsage(stderr);
    std::exit(kExitUsage);
}

double ParseNumber(std::string_view option, const char* text) {
    char* end = nullptr;
    errno = 0;
    double value = std::strtod(text, &end);
    if (errno != 0 || end == text || *end != '\0' || !(value > 0)) {
        UsageError(std::string(option) + " wants a positive number, not '" + text + "'");
    }
    return value;
}

int ParseCount(std::string_view option, const char* text, int least) {
    char* end = nullptr;
    errno = 0;
    long value = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < least || value > 100000) {
        UsageError(std::string(option) + " wants a whole number of at least " +
                   std::to_string(least) + ", not '" + text + "'");
    }
    return static_cast<int>(value);
}

Options ParseOptions(int argc, char** argv) {
    Options options;
    std::vector<std::string> commands;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (optionsEnded || arg.empty() || arg[0] != '-') {
            commands.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            PrintUsage(stdout);
            std::exit(0);
        }
        if (i + 1 >= argc) UsageError(std::string(arg) + " wants a value");
        const char* value = argv[++i];
        if (arg == "--name") {
            options.Name = value;
        } else if (arg == "--runs") {
            options.Runs = ParseCount(arg, value, 1);
        } else if (arg == "--warmup") {
            options.Warmups = ParseCount(arg, value, 0);
        } else if (arg == "--target") {
            options.TargetRatio = ParseNumber(arg, value);
        } else if (arg == "--max-rss-mib") {
            options.MaxRssMib = ParseNumber(arg, value);
        } else if (arg == "--prepare") {
            options.Prepare = value;
        } else {
            UsageError("unknown option " + std::string(arg));
        }
    }
    if (commands.size() != 2) {
        UsageError("wants exactly two command lines, got " + std::to_string(commands.size()));
    }
    options.CommandA = commands[0];
    options.CommandB = commands[1];
    if (options.Name.empty()) options.Name = options.CommandA;
    return options;
}

void DescribeFailure(const std::string& command, int status) {
    if (WIFEXITED(status)) {
        std::fprintf(stderr, "process_timer: exit status %d from: %s\n", WEXITSTATUS(status),
                     command.c_str());
    } else if (WIFSIGNALED(status)) {
        std::fprintf(stderr, "process_timer: signal %d (%s) ended: %s\n", WTERMSIG(status),
                     strsignal(WTERMSIG(status)), command.c_str());
    } else {
        std::fprintf(stderr, "process_timer: status %d from: %s\n", status, command.c_str());
    }
}

// One run: fork, exec the shell, wait. The clock spans the whole life of the process,
// start-up and exit included, since that is what a user of the command waits for.
Sample RunOnce(const std::string& command) {
    auto start = std::chrono::steady_clock::now();
    pid_t child = fork();
    if (child < 0) {
        std::perror("process_timer: fork");
        std::exit(kExitCommandFailed);
    }
    if (child == 0) {
        int nothing = open("/dev/null", O_RDWR);
        if (nothing >= 0) {
            dup2(nothing, STDIN_FILENO);
            dup2(nothing, STDOUT_FILENO);
            if (nothing > STDERR_FILENO) close(nothing);
        }
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    while (wait4(child, &status, 0, &usage) < 0) {
        if (errno != EINTR) {
            std::perror("process_timer: wait4");
            std::exit(kExitCommandFailed);
        }
    }
    auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        DescribeFailure(command, status);
        std::exit(kExitCommandFailed);
    }
    // wait4 gives the largest peak of the shell and of everything it waited for.
    return {std::chrono::duration<double>(end - start).count(), usage.ru_maxrss};
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    size_t middle = values.size() / 2;
    if (values.size() % 2 == 1) return values[middle];
    return (values[middle - 1] + values[middle]) / 2;
}

std::string Milliseconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f ms", seconds * 1000);
    return text;
}

std::string Mebibytes(double kib) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MiB", kib / 1024);
    return text;
}

struct Summary {
    double Min, Median, Max;
    long PeakRssKib;
};

Summary Summarize(const std::vector<Sample>& samples) {
    std::vector<double> seconds;
    long peak = 0;
    for (const Sample& sample : samples) {
        seconds.push_back(sample.Seconds);
        peak = std::max(peak, sample.MaxRssKib);
    }
    return {*std::min_element(seconds.begin(), seconds.end()), Median(seconds),
            *std::max_element(seconds.begin(), seconds.end()), peak};
}

void PrintCommand(char label, const std::string& command, const Summary& summary) {
    std::printf("  %c: %s\n", label, command.c_str());
    std::printf("     wall min %s  median %s  max %s   peak RSS %s\n",
                Milliseconds(summary.Min).c_str(), Milliseconds(summary.Median).c_str(),
                Milliseconds(summary.Max).c_str(),
                Mebibytes(static_cast<double>(summary.PeakRssKib)).c_str());
}

}  // namespace

int main(int argc, char** argv) {
    Options options = ParseOptions(argc, argv);

    auto run = [&](const std::string& command) {
        if (!options.Prepare.empty()) RunOnce(options.Prepare);
        return RunOnce(command);
    };
    for (int i = 0; i < options.Warmups; ++i) {
        run(options.CommandA);
        run(options.CommandB);
    }
    std::vector<Sample> a, b;
    std::vector<double> ratios;
    for (int i = 0; i < options.Runs; ++i) {
        a.push_back(run(options.CommandA));
        b.push_back(run(options.CommandB));
        ratios.push_back(a.back().Seconds / b.back().Seconds);
    }

    Summary summaryA = Summarize(a);
    Summary summaryB = Summarize(b);
    double ratio = Median(ratios);
    std::printf("%s  (A B alternating: %d counted run%s each, after %d warm-up run%s)\n",
                options.Name.c_str(), options.Runs, options.Runs == 1 ? "" : "s", options.Warmups,
                options.Warmups == 1 ? "" : "s");
    PrintCommand('A', options.CommandA, summaryA);
    PrintCommand('B', options.CommandB, summaryB);
    std::printf("  A/B: %.2fx (median of the per-pair ratios)\n", ratio);

    if (options.TargetRatio) {
        bool pass = ratio <= *options.TargetRatio;
        std::printf("  %s time: A/B %.2fx, target at most %.2fx\n", pass ? "PASS" : "MISS", ratio,
                    *options.TargetRatio);
    }
    if (options.MaxRssMib) {
        double peakMib = static_cast<double>(summaryA.PeakRssKib) / 1024;
        bool pass = peakMib <= *options.MaxRssMib;
        std::printf("  %s memory: A peaks at %.1f MiB, limit %g MiB\n", pass ? "PASS" : "MISS",
                    peakMib, *options.MaxRssMib);
    }
    std::fflush(stdout);
    return 0;
}
