/*
 * Maps zero-filled memory for the whole picture at once, then gives leading pages back as
 * m_released moves forward, until the destructor unmaps the full range.
 */
#include "ReleasedRows.h"

#include <sys/mman.h>
#include <unistd.h>

ReleasedRows::ReleasedRows(qsizetype rowBytes, int rows)
    : m_size(rowBytes * rows)
    , m_rowBytes(rowBytes)
{
    // Reserved, not committed: pages take memory only once written.
    void *mapped = mmap(nullptr, size_t(m_size), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                        -1, 0);
    if (mapped != MAP_FAILED)
        m_data = static_cast<uchar *>(mapped);
}

ReleasedRows::~ReleasedRows()
{
    if (m_data)
        munmap(m_data, size_t(m_size));
}

void ReleasedRows::releaseBefore(int y)
{
    static const qsizetype page = sysconf(_SC_PAGESIZE);
    // Rounded down so that a page holding part of row `y` stays: with 4096-byte pages and
    // 1000-byte rows, y = 5 gives 5000, hence 4096.
    const qsizetype end = qMin(m_size, y * m_rowBytes) / page * page;
    if (!m_data || end <= m_released)
        return;
    madvise(m_data + m_released, size_t(end - m_released), MADV_DONTNEED);
    m_released = end;
}
