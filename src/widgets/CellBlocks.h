#pragma once

#include <QtGlobal>

#include <cstddef>
#include <memory>
#include <vector>

// The bytes of a grid's rows, handed out from a few large blocks instead of one allocation a
// row. A block never moves, so what was handed out stays where it is until reset(); reset()
// hands the same blocks out again from their start, so a list read again writes over pages the
// program has touched already instead of faulting in new ones. Blocks grow from 64 KiB (the
// small grids of the settings page and the reports stay small) to 2 MiB, which on Linux are
// offered to the kernel as huge pages: 100,000 customers then take a handful of page faults
// instead of thousands.
class CellBlocks {
public:
    CellBlocks() = default;
    CellBlocks(CellBlocks&&) noexcept = default;
    CellBlocks& operator=(CellBlocks&&) noexcept = default;
    CellBlocks(const CellBlocks&) = delete;
    CellBlocks& operator=(const CellBlocks&) = delete;

    // Room for `size` bytes, which stay put until reset().
    char* allocate(qsizetype size);
    void reset();
    // The bytes handed out since the last reset.
    qsizetype usedBytes() const { return m_used; }

private:
    struct Free {
        std::size_t alignment;
        void operator()(char* bytes) const;
    };
    struct Block {
        std::unique_ptr<char, Free> bytes;
        qsizetype size;
    };

    static Block makeBlock(qsizetype size);

    std::vector<Block> m_blocks;
    std::size_t m_current = 0; // the block being filled
    qsizetype m_offset = 0;    // where its free room begins
    qsizetype m_used = 0;
};
