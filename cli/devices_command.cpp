// tapirex-cli devices: the sound card's outputs and inputs, by the names --device takes.
#include <string>

#include "audio/sound_card.h"
#include "cli/command_line.h"
#include "cli/console_report.h"
#include "cli/standard_output.h"
#include "core/step_frame.h"

namespace {

int RunDevices(const CommandArgs& args) {
    ConsoleReport report(args.Quiet, false);
    std::string lines;
    const bool listed = RunStepFrame("List devices", report, [&] {
        for (const SoundDevice& device : SoundDevices()) {
            lines += std::string(device.Output ? "output " : "input ") + device.Name +
                     (device.Default ? " (default)" : "") + "\n";
        }
    });
    if (!listed) return kExitFailed;
    WriteStdout(lines);  // the list is what was asked for, even with --quiet
    return kExitSuccess;
}

}  // namespace

const Command kDevicesCommand{
    "devices",
    "devices",
    "list the sound card's outputs and inputs",
    "One line per device, \"output NAME\" or \"input NAME\", \" (default)\" after the\n"
    "system's default ones; NAME is what play --device takes.\n",
    {},
    RunDevices,
    {},
    false,
    true,
};
