#include "widgets/CellBlocks.h"

#include <algorithm>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {

constexpr qsizetype firstBlockBytes = 64 * 1024;
constexpr qsizetype hugePageBytes = 2 * 1024 * 1024;

} // namespace

void CellBlocks::Free::operator()(char* bytes) const
{
    ::operator delete(bytes, std::align_val_t(alignment));
}

CellBlocks::Block CellBlocks::makeBlock(qsizetype size)
{
    // Huge-page blocks are aligned to a huge page, or the kernel could not map them as one.
    const std::size_t alignment = size >= hugePageBytes ? hugePageBytes : alignof(std::max_align_t);
    Block block{std::unique_ptr<char, Free>(static_cast<char*>(::operator new(
                                                std::size_t(size), std::align_val_t(alignment))),
                                            Free{alignment}),
                size};
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Only a hint: where huge pages are off, the block is mapped page by page as before.
    if (alignment == hugePageBytes)
        madvise(block.bytes.get(), std::size_t(size), MADV_HUGEPAGE);
#endif
    return block;
}

char* CellBlocks::allocate(qsizetype size)
{
    if (size <= 0)
        return nullptr;
    while (m_current < m_blocks.size() && m_offset + size > m_blocks[m_current].size) {
        ++m_current;
        m_offset = 0;
    }
    if (m_current == m_blocks.size()) {
        // Each block twice the one before, up to a huge page; a longer row gets a block of
        // whole huge pages of its own.
        const qsizetype doubled =
            m_blocks.empty() ? firstBlockBytes : std::min(m_blocks.back().size * 2, hugePageBytes);
        const qsizetype wholePages = (size + hugePageBytes - 1) / hugePageBytes * hugePageBytes;
        m_blocks.push_back(makeBlock(size <= doubled ? doubled : wholePages));
        m_offset = 0;
    }
    char* bytes = m_blocks[m_current].bytes.get() + m_offset;
    m_offset += size;
    m_used += size;
    return bytes;
}

void CellBlocks::reset()
{
    m_current = 0;
    m_offset = 0;
    m_used = 0;
}
