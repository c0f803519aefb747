#include "terminal/reportprogram.h"

#include <QFile>

#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace {

constexpr char programName[] = "brevanta-cli-report";

// Empty when this program's own file cannot be told: a bare name would be looked up in the
// working folder.
std::filesystem::path reportProgramFile()
{
    std::error_code failed;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failed);
    if (failed || !self.is_absolute())
        return {};
    return self.parent_path() / programName;
}

} // namespace

QString reportProgramPath()
{
    const std::filesystem::path program = reportProgramFile();
    return program.empty() ? QString::fromLatin1(programName) : QFile::decodeName(program.c_str());
}

void execReportProgram(char** argv)
{
    const std::filesystem::path program = reportProgramFile();
    if (!program.empty())
        execv(program.c_str(), argv);
}
