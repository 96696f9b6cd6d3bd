// tapirex-cli as a shell runs it, in a scratch directory that holds only the files of the
// run: its output streams are caught outside it, so that leftovers show.
#pragma once

#include <string>
#include <vector>

#include "process_runner.h"
#include "test_support.h"

class CliFixture : public TempDirTest {
protected:
    // Runs tapirex-cli in the scratch directory; stdin is empty, stdout and stderr are files.
    ProcessRun Run(const std::vector<std::string>& args) const {
        return RunProcess(TAPIREX_CLI, args, Dir);
    }
    // As Run, but stderr is a terminal: what the program wrote to it.
    ProcessRun RunOnTerminal(const std::vector<std::string>& args) const {
        return RunProcess(TAPIREX_CLI, args, Dir, ErrTo::Terminal);
    }

    // As Run, but stdout goes to the device `path` (a full disk: /dev/full).
    ProcessRun RunWithStdoutOn(const std::string& path, const std::vector<std::string>& args) const {
        std::vector<std::string> shell{"-c", "exec \"$0\" \"$@\" >" + path, TAPIREX_CLI};
        shell.insert(shell.end(), args.begin(), args.end());
        return RunProcess("/bin/sh", shell, Dir);
    }

    void WriteFile(const std::string& name, const std::string& bytes) const {
        WriteFileText(Path(name), bytes);
    }
    std::string ReadFile(const std::string& name) const { return ReadFileText(Path(name)); }
};
