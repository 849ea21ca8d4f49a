#include "picturereading.h"

#include "picturefilebytes.h"
#include "picturefileheader.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace picturefile;

namespace {
// The first reads take this much, then twice what is at hand, while a head
// is looked at; the rest comes in reads of READ_CHUNK.
constexpr qint64 HEAD_CHUNK = qint64(64) << 10;
constexpr qint64 READ_CHUNK = qint64(16) << 20;
constexpr qint64 READ_BUFFER = qint64(1) << 20;
// Spans read apart from each other beyond this many take small pages: a
// large page around each would cost 2 MB for as little as a byte.
constexpr size_t SCATTERED_SPANS = 8;

bool writeAll(int handle, const uchar* data, qint64 count, qint64 at)
{
    for (qint64 put = 0; put < count;) {
        const ssize_t written = pwrite(handle, data + put, size_t(count - put), off_t(at + put));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        put += written;
    }
    return true;
}
} // namespace

PictureBytes::PictureBytes(PictureBytes&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr))
    , m_size(std::exchange(other.m_size, 0))
    , m_capacity(std::exchange(other.m_capacity, 0))
    , m_file(std::exchange(other.m_file, -1))
    , m_smallPages(std::exchange(other.m_smallPages, false))
{
}

PictureBytes& PictureBytes::operator=(PictureBytes&& other) noexcept
{
    if (this != &other) {
        release();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_capacity = std::exchange(other.m_capacity, 0);
        m_file = std::exchange(other.m_file, -1);
        m_smallPages = std::exchange(other.m_smallPages, false);
    }
    return *this;
}

PictureBytes::~PictureBytes()
{
    release();
}

void PictureBytes::release()
{
    if (m_file >= 0) {
        if (m_data)
            munmap(m_data, size_t(m_capacity));
        close(m_file);
    } else {
        std::free(m_data);
    }
    m_data = nullptr;
    m_size = 0;
    m_capacity = 0;
    m_file = -1;
}

void PictureBytes::reserve(qint64 capacity)
{
    if (capacity <= m_capacity)
        return;
    PictureBytes larger;
    larger.m_capacity = capacity;
    larger.m_smallPages = m_smallPages;
#ifdef __linux__
    if (capacity > INT_MAX) {
        // Sparse like the file: its holes cost no memory. Written through
        // the file, as pages first written through a mapping cost several
        // times as much; mapped for reading only.
        larger.m_file = memfd_create("picture", MFD_CLOEXEC | MFD_ALLOW_SEALING);
        if (larger.m_file < 0 || ftruncate(larger.m_file, off_t(capacity)) != 0)
            throw std::bad_alloc();
        void* mapped = mmap(nullptr, size_t(capacity), PROT_READ, MAP_SHARED, larger.m_file, 0);
        if (mapped == MAP_FAILED)
            throw std::bad_alloc();
        larger.m_data = static_cast<uchar*>(mapped);
        // Only memory is short when a file in memory cannot be written.
        if (!writeAll(larger.m_file, m_data, m_size, 0))
            throw std::bad_alloc();
        larger.m_size = m_size;
        *this = std::move(larger);
        return;
    }
#endif
    // Zeroed lazily by the system for large sizes: the holes of a sparse
    // file cost no memory.
    larger.m_data = static_cast<uchar*>(std::calloc(size_t(capacity), 1));
    if (!larger.m_data)
        throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    // Large pages: fresh memory takes a fault at its first write to each
    // page, and a large page holds 512 small ones.
    const quintptr page = quintptr(sysconf(_SC_PAGESIZE));
    const quintptr from = (quintptr(larger.m_data) + page - 1) / page * page;
    const quintptr to = (quintptr(larger.m_data) + quintptr(capacity)) / page * page;
    if (capacity >= qint64(2) << 20 && to > from && !m_smallPages)
        madvise(reinterpret_cast<void*>(from), size_t(to - from), MADV_HUGEPAGE);
#endif
    if (m_size > 0)
        std::memcpy(larger.m_data, m_data, size_t(m_size));
    larger.m_size = m_size;
    *this = std::move(larger);
}

qint64 PictureBytes::readFrom(int handle, qint64 at, qint64 count)
{
    count = qMin(count, m_capacity - at);
#ifdef __linux__
    if (m_file >= 0) {
        off_t from = off_t(at);
        if (lseek(m_file, from, SEEK_SET) < 0)
            return -1;
        const ssize_t copied = sendfile(m_file, handle, &from, size_t(count));
        if (copied >= 0 || (errno != EINVAL && errno != ENOSYS))
            return copied;
        // A file system that cannot hand its pages over: through a buffer.
        std::vector<uchar> buffer(size_t(qMin<qint64>(count, READ_BUFFER)));
        const ssize_t got = pread(handle, buffer.data(), buffer.size(), off_t(at));
        return got <= 0 || writeAll(m_file, buffer.data(), got, at) ? got : -1;
    }
#endif
    return pread(handle, m_data + at, size_t(count), off_t(at));
}

void PictureBytes::useSmallPages()
{
    if (m_smallPages)
        return;
    m_smallPages = true;
#ifdef MADV_NOHUGEPAGE
    // A file in memory takes the system's pages for shared memory, small ones.
    if (m_file >= 0 || !m_data)
        return;
    const quintptr page = quintptr(sysconf(_SC_PAGESIZE));
    const quintptr from = (quintptr(m_data) + page - 1) / page * page;
    const quintptr to = (quintptr(m_data) + quintptr(m_capacity)) / page * page;
    if (to > from)
        madvise(reinterpret_cast<void*>(from), size_t(to - from), MADV_NOHUGEPAGE);
#endif
}

int PictureBytes::sealedFile()
{
#ifdef __linux__
    if (m_file < 0)
        return -1;
    if (m_data) {
        // Sealing against writes waits for every mapping that could write to go.
        munmap(m_data, size_t(m_capacity));
        m_data = nullptr;
        if (ftruncate(m_file, off_t(m_size)) != 0
            || fcntl(m_file, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0)
            release();
    }
    return m_file;
#else
    return -1;
#endif
}

namespace {

// Reads a file's bytes into PictureBytes, each at its own offset there: in
// order from where the last read ended, or in spans anywhere within the
// capacity. The holes of a sparse file are passed over, not read.
class FileReader
{
public:
    FileReader(int handle, qint64 limit, PictureBytes& bytes, const PictureReadObserver& observer)
        : m_handle(handle)
        , m_end(limit)
        , m_bytes(bytes)
        , m_observer(observer)
    {
    }

    qint64 atHand() const { return m_bytes.size(); }
    // Where the file ends: its size when opened, less where a read found it ending sooner.
    qint64 end() const { return m_end; }
    bool ended() const { return atHand() >= m_end; }
    const QString& error() const { return m_error; }

    // Reads on up to until bytes (at most the file's end), fewer when the file ends sooner.
    void readTo(qint64 until)
    {
        until = qMin(until, m_end);
        if (until <= atHand())
            return;
        m_bytes.reserve(until);
        m_bytes.setSize(readSpan(atHand(), until));
    }

    // Reads what of the spans is not at hand yet, as far as the file goes,
    // into the capacity, which must hold the whole file: a byte once read is
    // never read again, so that whatever the file becomes meanwhile, all at
    // hand was read from it and the parts found from it stay as found.
    // Spans close together are read in one, the bytes between them too.
    void readSpans(const std::vector<FileSpan>& spans)
    {
        if (m_read.empty() && atHand() > 0)
            m_read.push_back({ 0, quint64(atHand()) });
        SpanJoiner joiner;
        for (const FileSpan& span : spans) {
            if (span.at < quint64(m_end))
                joiner.add({ span.at, qMin<quint64>(span.count, quint64(m_end) - span.at) });
        }
        // What the joined spans leave unread, in order.
        std::vector<FileSpan> gaps;
        auto kept = m_read.cbegin();
        for (const FileSpan& span : std::move(joiner).spans()) {
            quint64 at = span.at;
            const quint64 until = span.at + span.count;
            while (at < until) {
                while (kept != m_read.cend() && kept->at + kept->count <= at)
                    ++kept;
                if (kept != m_read.cend() && kept->at <= at) {
                    at = kept->at + kept->count;
                    continue;
                }
                const quint64 gapEnd = kept != m_read.cend() ? qMin(until, kept->at) : until;
                gaps.push_back({ at, gapEnd - at });
                at = gapEnd;
            }
        }
        if (gaps.size() > SCATTERED_SPANS)
            m_bytes.useSmallPages();
        std::vector<FileSpan> read;
        for (const FileSpan& gap : gaps) {
            const qint64 until = qMin<qint64>(qint64(gap.at + gap.count), m_end);
            if (qint64(gap.at) >= until)
                break; // the file ends before it now
            const qint64 reached = readSpan(qint64(gap.at), until);
            if (reached > qint64(gap.at))
                read.push_back({ gap.at, quint64(reached) - gap.at });
        }
        if (read.empty())
            return;
        const auto byStart = [](const FileSpan& a, const FileSpan& b) { return a.at < b.at; };
        std::vector<FileSpan> all;
        all.reserve(m_read.size() + read.size());
        std::merge(m_read.cbegin(), m_read.cend(), read.cbegin(), read.cend(), std::back_inserter(all), byStart);
        m_read.clear();
        for (const FileSpan& span : all) {
            if (!m_read.empty() && m_read.back().at + m_read.back().count == span.at)
                m_read.back().count += span.count;
            else
                m_read.push_back(span);
        }
    }

private:
    // Reads [at, until) of the file into the same place of the bytes: where
    // the reading stopped, until or where the file now ends.
    qint64 readSpan(qint64 at, qint64 until)
    {
        while (at < until) {
#ifdef SEEK_DATA
            // Where the file's data and holes lie is asked once for each
            // stretch of data, not for each read in it.
            if (at < m_dataFrom || at >= m_dataTo) {
                const off_t data = lseek(m_handle, at, SEEK_DATA);
                const bool onlyHoleLeft = data < 0 && errno == ENXIO;
                if (onlyHoleLeft || data > at)
                    m_bytes.useSmallPages(); // a sparse file: its data may lie in places far apart
                if (onlyHoleLeft) {
                    // Nothing but a hole up to the file's end, wherever it now is.
                    struct stat status {};
                    const qint64 end = fstat(m_handle, &status) == 0 ? qMin<qint64>(status.st_size, until) : at;
                    if (end <= at) {
                        m_end = qMin(m_end, at);
                        break;
                    }
                    at = passed(at, end);
                    continue;
                }
                if (data > at) {
                    at = passed(at, qMin<qint64>(data, until));
                    continue;
                }
                const off_t hole = lseek(m_handle, at, SEEK_HOLE);
                m_dataFrom = at;
                m_dataTo = hole > at ? qint64(hole) : until;
            }
            const qint64 dataEnd = qMin(until, m_dataTo);
#else
            const qint64 dataEnd = until;
#endif
            const qint64 got = m_bytes.readFrom(m_handle, at, qMin(dataEnd - at, READ_CHUNK));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                m_error = QString::fromLocal8Bit(std::strerror(errno));
            if (got <= 0) {
                m_end = qMin(m_end, at); // the file ends here now
                break;
            }
            at = passed(at, at + got);
        }
        return at;
    }

    // Counts [at, to) as read and tells the observer; returns to.
    qint64 passed(qint64 at, qint64 to)
    {
        m_total += to - at;
        if (m_observer)
            m_observer(m_total);
        return to;
    }

    int m_handle;
    qint64 m_end;
    PictureBytes& m_bytes;
    const PictureReadObserver& m_observer;
    qint64 m_total = 0;            // bytes read or passed over as holes
    std::vector<FileSpan> m_read; // what readSpans has at hand, in order, apart
    QString m_error;
    qint64 m_dataFrom = 0; // a stretch of the file's data, no hole in it, as last found
    qint64 m_dataTo = 0;
};

// The size a JPEG's frame header declares, reading segment by segment up to
// it; invalid when the file has none before its data.
QSize jpegHeadSize(FileReader& reader, const PictureBytes& bytes)
{
    quint64 pos = 2;
    for (;;) {
        const std::optional<QSize> size = jpegFrameSize(Bytes(bytes.data(), quint64(bytes.size())), pos);
        if (size)
            return *size;
        if (reader.ended())
            return QSize();
        reader.readTo(qMax(2 * reader.atHand(), reader.atHand() + HEAD_CHUNK));
    }
}

// Reads no more of a TIFF than its first picture needs, each part where
// the file has it, unread bytes left zero: the parts of the pages after it
// cost neither reading nor memory. Returns the check of its first directory.
PictureFileHeader readTiffPicture(FileReader& reader, PictureBytes& bytes, const PictureHeadCheck& refuses)
{
    bytes.reserve(reader.end());
    quint64 length = quint64(reader.end());
    const PictureFileHeader header = readTiffParts(
        bytes.data(), length,
        [&reader](const std::vector<FileSpan>& spans) {
            reader.readSpans(spans);
            return quint64(reader.end());
        },
        refuses);
    bytes.setSize(qint64(length));
    return header;
}

} // namespace

PictureFileRead readPictureFile(QFile& file, const PictureReadObserver& observer, const PictureHeadCheck& refuses)
{
    PictureFileRead read;
    const qint64 limit = file.size();
    FileReader reader(file.handle(), limit, read.bytes, observer);
    reader.readTo(HEAD_CHUNK);
    const uchar* head = read.bytes.data();
    const qint64 headSize = read.bytes.size();
    // JPEG, PNG, BMP and TIFF declare their size before their data: one too
    // large is refused without reading on; so is a PNG or TIFF whose head
    // the caller refuses.
    QSize size;
    bool whole = true;
    if (headSize >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) {
        size = jpegHeadSize(reader, read.bytes);
    } else {
        const PictureFileHeader header = PictureFileHeader::fromData(head, headSize);
        if (header.format == PictureFileHeader::Png || header.format == PictureFileHeader::Bmp)
            size = header.size;
        if (header.format == PictureFileHeader::Png && !exceedsPictureLimit(size) && refuses && refuses(header)) {
            read.refusedHead = header;
            whole = false;
        }
        if (header.format == PictureFileHeader::Tiff) {
            // The reading asks only when nothing else refuses the picture first.
            bool refused = false;
            const PictureHeadCheck asked = [&refuses, &refused](const PictureFileHeader& head) {
                return refused = refuses && refuses(head);
            };
            const PictureFileHeader tiff = readTiffPicture(reader, read.bytes, asked);
            size = tiff.size;
            if (refused)
                read.refusedHead = tiff;
            whole = false;
        }
    }
    if (exceedsPictureLimit(size))
        read.oversize = size;
    else if (whole)
        reader.readTo(limit);
    read.error = reader.error();
    return read;
}
