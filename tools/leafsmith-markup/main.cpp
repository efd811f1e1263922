#include "Application.h"

#include <string_view>
#include <vector>

int main(int argc, char *argv[])
{
    // The arguments stay bytes: in --raw mode they are windows-1251 and no
    // decoder may see them.
    std::vector<std::string_view> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    return cli::RunCommandLine(arguments);
}
