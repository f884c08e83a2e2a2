#pragma once

#include <QtGlobal>

// A buffer for a whole decoded picture that only ever holds a few of its rows in memory: it is
// address space reserved from the system, and rows already taken out of it are handed back, so
// that a library that wants to write the whole picture (libwebp's incremental decoder) can be
// given one while the process holds only the rows written since the last look.
class ReleasedRows
{
public:
    ReleasedRows(qsizetype rowBytes, int rows);
    ~ReleasedRows();
    ReleasedRows(const ReleasedRows &) = delete;
    ReleasedRows &operator=(const ReleasedRows &) = delete;

    bool isValid() const { return m_data != nullptr; }
    uchar *data() const { return m_data; }
    qsizetype size() const { return m_size; }
    const uchar *row(int y) const { return m_data + y * m_rowBytes; }
    // Hands back the memory of the rows before `y` (whole pages only); they read as zero after.
    void releaseBefore(int y);

private:
    uchar *m_data = nullptr;
    qsizetype m_size = 0;
    qsizetype m_rowBytes = 0;
    qsizetype m_released = 0; // bytes from the start already handed back
};
