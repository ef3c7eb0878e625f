// The users' guides show the program at work; every example they show is
// run here through the built program, so that they cannot drift from it.
//
// An example is a block of lines indented by four blanks whose first line
// is a command: "$ " and a shell command, or a Windows prompt such as
// "C:\Users\Jana> " and a command that cmd and sh read alike, and one of
// whose commands starts the program. The lines after a command are its
// output, which must match what the command writes to its standard
// output and error: "..." stands for any number of lines, blanks at the
// ends of lines and blank lines at the end of an output do not count, and
// in the first line of a failure report the module's name and the
// build's position may be any. (The other commands, those that install
// and remove the program, are run or parsed by the shipping test of the
// guides' commands, which has the packages to install.)
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/process.h"

namespace rovnice::testing {
namespace {

struct TCommand {
    std::string Text;
    std::vector<std::string> Output;
};

struct TExample {
    int Line;  // of its first command in the guide
    std::vector<TCommand> Commands;
};

const std::regex Prompt(R"(^(\$|[A-Z]:\\[^>]*>) (.*)$)");

// The command as sh runs it: the Windows program's name and cmd's exit
// code become the shell's, and the Debian package's example file is the
// one in the scratch folder.
std::string AsShell(const std::string& Prompted, const std::string& Command) {
    std::string Text = std::regex_replace(Command, std::regex("/usr/share/doc/rovnice/examples/"), "");
    if (Prompted == "$") return Text;
    Text = std::regex_replace(Text, std::regex(R"(\brovnice\.exe\b)"), "rovnice");
    return std::regex_replace(Text, std::regex("%ERRORLEVEL%"), "$?");
}

bool StartsTheProgram(const TExample& Example) {
    static const std::regex Starts(R"((^|[|;&(]\s*)rovnice(\s|$))");
    for (const TCommand& Command : Example.Commands)
        if (std::regex_search(Command.Text, Starts)) return true;
    return false;
}

std::vector<TExample> Examples(const std::string& Path) {
    std::ifstream In(Path);
    std::vector<TExample> Found;
    bool InExample = false;
    int Number = 0;
    for (std::string Line; std::getline(In, Line);) {
        ++Number;
        const bool Indented = Line.compare(0, 4, "    ") == 0;
        if (!Indented && !Line.empty()) {
            InExample = false;
            continue;
        }
        const std::string Text = Indented ? Line.substr(4) : "";
        std::smatch Match;
        if (Indented && std::regex_match(Text, Match, Prompt)) {
            if (!InExample) Found.push_back({Number, {}});
            InExample = true;
            Found.back().Commands.push_back({AsShell(Match[1], Match[2]), {}});
        } else if (InExample) {
            Found.back().Commands.back().Output.push_back(Text);
        }
    }
    std::erase_if(Found, [](const TExample& Example) { return !StartsTheProgram(Example); });
    return Found;
}

std::vector<std::string> Lines(const std::string& Text) {
    std::vector<std::string> Result;
    std::istringstream In(Text);
    for (std::string Line; std::getline(In, Line);) {
        Line.erase(Line.find_last_not_of(" \r") + 1);
        Result.push_back(Line);
    }
    return Result;
}

void DropTrailingBlankLines(std::vector<std::string>& Lines) {
    while (!Lines.empty() && Lines.back().empty()) Lines.pop_back();
}

bool SameLine(const std::string& Shown, const std::string& Written) {
    static const std::regex Report(R"(^Exception EInOutError in module \S+ at [0-9A-F]{8}\.$)");
    return Shown == Written || (std::regex_match(Shown, Report) && std::regex_match(Written, Report));
}

// Shown matches Written from their starts; "..." in Shown skips lines.
bool Matches(const std::vector<std::string>& Shown, std::size_t S, const std::vector<std::string>& Written,
             std::size_t W) {
    if (S == Shown.size()) return W == Written.size();
    if (Shown[S] == "...") {
        for (std::size_t Skip = W; Skip <= Written.size(); ++Skip)
            if (Matches(Shown, S + 1, Written, Skip)) return true;
        return false;
    }
    return W < Written.size() && SameLine(Shown[S], Written[W]) && Matches(Shown, S + 1, Written, W + 1);
}

// Runs an example's commands in one shell, in the guide's folder, with
// rovnice standing for the program under test; returns each command's
// output, standard output and error together, as a terminal shows them.
std::vector<std::string> RunExample(const TExample& Example, const std::string& Folder) {
    std::string Script = "rovnice() { ";
    for (const std::string& Word : ProgramCommand()) Script += "'" + Word + "' ";
    Script += "\"$@\"; }\n";
    for (const TCommand& Command : Example.Commands)
        Script += Command.Text + "\nstatus=$?; printf '\\036\\n'; (exit $status)\n";
    TLaunch Setup;
    Setup.Command = {"/bin/sh", "-c", "cd '" + Folder + "' && exec 2>&1 && " + "{\n" + Script + "}"};
    Setup.Input = TInputKind::File;  // empty: a command that reads the terminal meets its end
    const TOutcome Outcome = Launch(Setup);
    std::vector<std::string> Outputs;
    std::istringstream In(Outcome.Stdout);
    for (std::string Output; std::getline(In, Output, '\036');) {
        if (!Output.empty() && Output[0] == '\n') Output.erase(0, 1);
        Outputs.push_back(Output);
    }
    return Outputs;
}

class GuideTest : public ::testing::TestWithParam<const char*> {};

TEST_P(GuideTest, EveryExampleGivesWhatItShows) {
    if (RunsWrapped() && ProgramSystem() != TSystem::Windows)
        GTEST_SKIP() << "the guides show the Linux and the Windows programs: the module, or another "
                        "machine's program under an emulator, adds nothing to them";
    // The examples run where the guide's reader has the example file, in
    // a scratch folder of their own, so that what they write stays there.
    const std::string Documents = SourceDir() + "/doc";
    const std::filesystem::path Folder =
        std::filesystem::temp_directory_path() / ("rovnice-guide-" + std::to_string(getpid()));
    std::filesystem::create_directories(Folder);
    std::filesystem::copy_file(Documents + "/soustava.txt", Folder / "soustava.txt",
                               std::filesystem::copy_options::overwrite_existing);
    const std::vector<TExample> Found = Examples(Documents + "/" + GetParam());
    ASSERT_GE(Found.size(), 5u) << "too few examples found in " << GetParam();
    for (const TExample& Example : Found) {
        const std::vector<std::string> Outputs = RunExample(Example, Folder.string());
        ASSERT_GE(Outputs.size(), Example.Commands.size()) << GetParam() << ":" << Example.Line;
        for (std::size_t I = 0; I < Example.Commands.size(); ++I) {
            std::vector<std::string> Shown = Example.Commands[I].Output;
            std::vector<std::string> Written = Lines(Outputs[I]);
            DropTrailingBlankLines(Shown);
            DropTrailingBlankLines(Written);
            EXPECT_TRUE(Matches(Shown, 0, Written, 0))
                << GetParam() << ":" << Example.Line << ": " << Example.Commands[I].Text << "\nwrites:\n"
                << Outputs[I];
        }
    }
    std::filesystem::remove_all(Folder);
}

INSTANTIATE_TEST_SUITE_P(Guides, GuideTest, ::testing::Values("NAVOD.txt", "GUIDE.txt"),
                         [](const auto& Info) { return std::string(Info.param).substr(0, 5); });

}  // namespace
}  // namespace rovnice::testing
