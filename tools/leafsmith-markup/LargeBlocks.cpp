// Where the program's large blocks of memory come from.
//
// A book of many megabytes is composed in one allocation and then written
// at once. Fresh memory from the system is faulted in page by page as it is
// first written, and on a virtual machine each of those faults costs so much
// that faulting in the output buffer took most of a run. So the blocks that
// hold whole books come straight from mmap, asked for in huge pages and
// populated in one call; everything smaller goes to malloc as usual.
//
// Replacing the global operator new is confined to the executable: the
// library and its tests allocate the ordinary way.

#include <sys/mman.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <mutex>
#include <new>

namespace {

constexpr std::size_t kLargeBlock = std::size_t{16} << 20;
constexpr std::size_t kHugePage = std::size_t{2} << 20;

struct MappedBlock
{
    void *address = nullptr;
    std::size_t length = 0;
};

// Few large blocks live at once (the source, the book, a conversion); a
// request beyond these slots is served by malloc instead.
class MappedBlocks
{
public:
    void *map(std::size_t size)
    {
        const std::size_t length = (size + kHugePage - 1) / kHugePage * kHugePage;
        void *address =
            mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (address == MAP_FAILED)
            return nullptr;
        // Both are hints: without huge pages or without populating the block
        // still works, only slower.
        madvise(address, length, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
        madvise(address, length, MADV_POPULATE_WRITE);
#endif
        const std::lock_guard lock(m_mutex);
        for (MappedBlock &slot : m_slots) {
            if (slot.address == nullptr) {
                slot = {address, length};
                m_live.fetch_add(1, std::memory_order_relaxed);
                return address;
            }
        }
        munmap(address, length);
        return nullptr;
    }

    bool unmap(void *address)
    {
        if (m_live.load(std::memory_order_relaxed) == 0)
            return false;
        const std::lock_guard lock(m_mutex);
        for (MappedBlock &slot : m_slots) {
            if (slot.address == address) {
                munmap(slot.address, slot.length);
                slot = {};
                m_live.fetch_sub(1, std::memory_order_relaxed);
                return true;
            }
        }
        return false;
    }

private:
    std::mutex m_mutex;
    std::array<MappedBlock, 8> m_slots{};
    std::atomic<int> m_live{0};
};

MappedBlocks &Blocks()
{
    // Never destroyed: allocations may still be freed during static
    // destruction, after a function-local object would be gone.
    static MappedBlocks *const blocks = new (std::malloc(sizeof(MappedBlocks))) MappedBlocks;
    return *blocks;
}

void *Allocate(std::size_t size)
{
    if (size >= kLargeBlock) {
        if (void *block = Blocks().map(size))
            return block;
    }
    for (;;) {
        if (void *memory = std::malloc(size == 0 ? 1 : size))
            return memory;
        const std::new_handler handler = std::get_new_handler();
        if (handler == nullptr)
            throw std::bad_alloc();
        handler();
    }
}

void Release(void *memory) noexcept
{
    if (memory != nullptr && !Blocks().unmap(memory))
        std::free(memory);
}

} // namespace

void *operator new(std::size_t size)
{
    return Allocate(size);
}

void *operator new[](std::size_t size)
{
    return Allocate(size);
}

void operator delete(void *memory) noexcept
{
    Release(memory);
}

void operator delete[](void *memory) noexcept
{
    Release(memory);
}

void operator delete(void *memory, std::size_t) noexcept
{
    Release(memory);
}

void operator delete[](void *memory, std::size_t) noexcept
{
    Release(memory);
}
