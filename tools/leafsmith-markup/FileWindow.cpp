// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "FileWindow.h"

#include <cerrno>
#include <csignal>
#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

namespace cli {

namespace {

// The open window, for the signal handler.
volatile std::uintptr_t g_windowStart = 0;
volatile std::uintptr_t g_windowEnd = 0;
volatile std::sig_atomic_t g_cut = 0;
struct sigaction g_previousAction
{
};
bool g_handlerInstalled = false;

void OnBusError(int signal, siginfo_t *info, void *)
{
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    if (address >= g_windowStart && address < g_windowEnd) {
        // The file ended before this page: put a page of zeros in its place
        // and go on; the reader learns of it through cut().
        const auto pageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
        void *page = reinterpret_cast<void *>(address & ~(pageSize - 1));
        const int savedErrno = errno;
        const void *zeros =
            ::mmap(page, pageSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
        errno = savedErrno;
        if (zeros != MAP_FAILED) {
            g_cut = 1;
            return;
        }
    }
    // Not ours: die of it as the program would have.
    ::sigaction(signal, &g_previousAction, nullptr);
    ::raise(signal);
}

void InstallHandler()
{
    if (g_handlerInstalled)
        return;
    struct sigaction action
    {
    };
    action.sa_sigaction = &OnBusError;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    if (::sigaction(SIGBUS, &action, &g_previousAction) == 0)
        g_handlerInstalled = true;
}

} // namespace

FileWindow::~FileWindow()
{
    unmap();
}

bool FileWindow::map(int fd, std::int64_t offset, std::size_t length)
{
    unmap();
    if (length == 0)
        return true;
    InstallHandler();
    if (!g_handlerInstalled)
        return false;
    // Populated at once: one call brings in the whole window rather than a
    // fault every few pages.
    void *data = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, offset);
    if (data == MAP_FAILED)
        return false;
    m_data = static_cast<char *>(data);
    m_length = length;
    g_cut = 0;
    g_windowStart = reinterpret_cast<std::uintptr_t>(m_data);
    g_windowEnd = g_windowStart + length;
    return true;
}

bool FileWindow::cut() const
{
    return g_cut != 0;
}

void FileWindow::unmap()
{
    if (!m_data)
        return;
    g_windowStart = 0;
    g_windowEnd = 0;
    ::munmap(m_data, m_length);
    m_data = nullptr;
    m_length = 0;
}

} // namespace cli
