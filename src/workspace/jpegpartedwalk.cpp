#include "jpegpartedwalk.h"

#include <QtGlobal>

#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <thread>
#include <vector>

#ifdef __linux__
#include <sched.h>
#endif

// Huffman codes fall into step by themselves: a walk of a scan's data begun
// at some byte soon reaches a true MCU start, and from there it is the walk
// from the scan's start. So the data is cut into parts walked at once; the
// walk of each part goes on a little into the next, where the two meet at a
// shared MCU start, and the scan's own walk goes from part to part through
// those meetings. A part whose walk it does not meet (data that never falls
// into step, or a thread that could not run) it walks itself. Every part is
// walked at most twice, and what is kept for the meetings is bounded by the
// windows, not by the data.

namespace picturefile {

namespace {

constexpr qint64 NOWHERE = std::numeric_limits<qint64>::max();
constexpr qint64 BEFORE_ALL = std::numeric_limits<qint64>::min();

// How often a part's walk, stopped in its head by a code no table defines
// (it was not in step yet), starts again past that code.
constexpr int MOST_TRIES = 16;
// MCUs walked in one step away from the windows where every MCU start is kept.
constexpr quint64 BATCH = 32;
// Reader states kept along a walk: where the scan's last MCU lies within a
// walk, it is reached again from the one before it.
constexpr qint64 CHECKPOINTS_PER_PART = 16;

// An MCU start a walk passed: where (bits of data from the start of the part
// the walk counts from) and its number in the walk.
struct McuStart
{
    qint64 at;
    quint64 number;
};

struct Checkpoint
{
    quint64 number;
    ScanBits bits;
};

// Where a walk keeps MCU starts and where it stops, in bits from the start
// of the part it counts from.
struct WalkLimits
{
    qint64 keepBelow = BEFORE_ALL; // every MCU start before this: the head of a part, where the walk before meets it
    qint64 keepFrom = NOWHERE;     // and from this on: the head of the next part
    qint64 stopAt = NOWHERE;       // stops at the first MCU start at or past this
    quint64 most = 0;              // or after this many MCUs
    qint64 checkpointEvery = NOWHERE;
};

// A walk of MCUs from some point of the scan's data.
struct McuWalk
{
    McuWalk(const ScanBits& start, qint64 origin)
        : origin(origin)
        , last(start)
    {
    }

    qint64 base = 0;   // where the part it counts from starts, in bits from the scan's start
    qint64 origin = 0; // where its reader started, in bits from the part's start
    std::vector<McuStart> kept;
    // The reader at some MCU starts: the first, the first in the next part's head, and evenly between.
    std::vector<Checkpoint> checkpoints;
    ScanBits last;       // the reader where the walk stopped
    quint64 reached = 0; // MCUs walked whole; when it failed, the one after them could not be
    bool failed = false;
    ScanVerdict verdict = ScanVerdict::Whole;

    qint64 position() const { return origin + last.position(); }
};

McuWalk walkMcus(const ScanBits& from, qint64 origin, const WalkLimits& limits, const ScanLayout& scan,
                 JpegWalkWork& work)
{
    McuWalk walk(from, origin);
    ScanBits& bits = walk.last;
    ++work.walksStarted;
    qint64 nextCheckpoint = BEFORE_ALL;
    bool inTail = false;
    quint64 mcu = 0;
    quint64 oneByOneUntil = 0; // after a batch that failed, up to its end
    for (;;) {
        const qint64 at = walk.position();
        const bool tailStarts = !inTail && at >= limits.keepFrom;
        if (at >= nextCheckpoint || tailStarts) {
            walk.checkpoints.push_back({ mcu, bits });
            nextCheckpoint = at > NOWHERE - limits.checkpointEvery ? NOWHERE : at + limits.checkpointEvery;
        }
        inTail = inTail || tailStarts;
        const bool keep = at < limits.keepBelow || inTail;
        if (keep)
            walk.kept.push_back({ at, mcu });
        if (at >= limits.stopAt || mcu >= limits.most)
            break;
        const quint64 step = keep || mcu < oneByOneUntil ? 1 : qMin(BATCH, limits.most - mcu);
        const ScanBits before = bits;
        const bool walked = bits.walkBlocksFromDc(step, scan.blocks, scan.blocksPerMcu, scan.end);
        work.bitsWalked += quint64(qMax<qint64>(bits.position() - before.position(), 0));
        if (walked) {
            mcu += step;
        } else if (step > 1) {
            // Which MCU of the batch failed: walked again one by one.
            bits = before;
            oneByOneUntil = mcu + step;
        } else {
            walk.failed = true;
            walk.verdict = bits.failure();
            break;
        }
    }
    walk.reached = mcu;
    work.recordsKept += walk.kept.size() + walk.checkpoints.size();
    work.bytesSearched += bits.searched() - from.searched();
    return walk;
}

// The first byte at or after at, before stop, that starts a byte of data:
// neither an 0xFF nor the byte after one.
quint64 dataByteAt(const Bytes& b, quint64 at, quint64 stop)
{
    while (at < stop && (b.at(at - 1) == 0xFF || b.at(at) == 0xFF))
        ++at;
    return at;
}

// Where the parts start, and their lengths in bits of data.
struct Parts
{
    std::vector<quint64> starts; // bytes, the data's end last
    std::vector<qint64> origins; // bits of data before each part, the whole data last
    qint64 overlap = 0;          // how far a walk goes on into the next part

    size_t count() const { return starts.size() - 1; }
    bool isLast(size_t part) const { return part + 1 == count(); }
};

Parts splitIntoParts(const Bytes& b, const ScanLayout& scan, int parts)
{
    Parts split;
    split.starts.push_back(scan.pos);
    for (int i = 1; i < parts; ++i) {
        const quint64 even = scan.pos + (scan.dataStop - scan.pos) / quint64(parts) * quint64(i);
        const quint64 at = dataByteAt(b, qMax(split.starts.back() + 1, even), scan.dataStop);
        if (at >= scan.dataStop)
            break;
        split.starts.push_back(at);
    }
    split.starts.push_back(scan.dataStop);
    split.origins.assign(split.starts.size(), 0);
    // A quarter of a part: far more than data takes to fall into step, and
    // the windows stay small beside the part.
    const qint64 partBits = qint64((scan.dataStop - scan.pos) * 8 / split.count());
    split.overlap = qBound<qint64>(1 << 10, partBits / 4, 1 << 16);
    return split;
}

// A part's walks: one, or when the first failed in the part's head (out of
// step) a few more, each begun past where the one before failed.
struct PartWalks
{
    qint64 length = 0; // bits of data in the part
    std::vector<McuWalk> tries; // none when its thread could not run or memory ran out

    JpegWalkWork work;
};

void walkPart(const Bytes& b, const ScanLayout& scan, const Parts& split, size_t part, PartWalks& walks)
{
    const quint64 first = split.starts[part];
    const quint64 stop = split.starts[part + 1];
    WalkLimits limits;
    limits.keepBelow = part == 0 ? BEFORE_ALL : 2 * split.overlap;
    limits.keepFrom = split.isLast(part) ? NOWHERE : walks.length;
    limits.stopAt = split.isLast(part) ? NOWHERE : walks.length + split.overlap;
    limits.most = scan.mcus;
    limits.checkpointEvery = qMax<qint64>(walks.length / CHECKPOINTS_PER_PART, 1 << 10);
    quint64 from = first;
    qint64 origin = 0;
    for (int tries = 1;; ++tries) {
        walks.tries.push_back(walkMcus(ScanBits(b, from), origin, limits, scan, walks.work));
        const McuWalk& walk = walks.tries.back();
        // The scan's own walk fails where the first part's does.
        if (part == 0 || !walk.failed || walk.position() >= limits.keepBelow || tries == MOST_TRIES)
            break;
        const quint64 next = dataByteAt(b, qMax(from + 1, walk.last.bytePosition()), stop);
        if (next >= stop)
            break;
        origin += qint64(next - from - stuffingIn(b, from, next)) * 8;
        from = next;
    }
}

// Walks every part at once, the first on this thread.
std::vector<PartWalks> walkParts(const Bytes& b, const ScanLayout& scan, Parts& split)
{
    std::vector<PartWalks> walks(split.count());
    const auto lengthOf = [&](size_t part) {
        const quint64 from = split.starts[part];
        const quint64 to = split.starts[part + 1];
        return qint64(to - from - stuffingIn(b, from, to)) * 8;
    };
    const auto walkOne = [&](size_t part) {
        walks[part].length = lengthOf(part);
        try {
            walkPart(b, scan, split, part, walks[part]);
        } catch (const std::bad_alloc&) {
            walks[part].tries.clear(); // the scan's own walk goes over this part itself
        }
    };
    size_t started = 1;
    {
        // Every thread is joined on leaving, whatever the walk here does.
        std::vector<std::thread> threads;
        struct Joiner
        {
            std::vector<std::thread>& threads;
            ~Joiner()
            {
                for (std::thread& thread : threads)
                    thread.join();
            }
        } joiner{ threads };
        try {
            threads.reserve(walks.size());
            for (; started < walks.size(); ++started)
                threads.emplace_back(walkOne, started);
        } catch (const std::exception&) {
            // No more threads to be had: the parts left are walked by the scan's own walk.
        }
        walkOne(0);
    }
    for (size_t part = started; part < walks.size(); ++part)
        walks[part].length = lengthOf(part);
    for (size_t part = 0; part < walks.size(); ++part) {
        split.origins[part + 1] = split.origins[part] + walks[part].length;
        for (McuWalk& walk : walks[part].tries)
            walk.base = split.origins[part];
    }
    return walks;
}

// Where a walk of the scan's own meets one of the next part's walks: the
// first MCU start they share, from which the two walks are one.
struct Meeting
{
    quint64 ownNumber;
    const McuWalk* theirs;
    quint64 theirNumber;
};

std::optional<Meeting> meetingOf(const McuWalk& own, quint64 inStepFrom, const PartWalks& next)
{
    std::optional<Meeting> first;
    qint64 firstAt = NOWHERE;
    for (const McuWalk& theirs : next.tries) {
        auto mine = own.kept.begin();
        auto there = theirs.kept.begin();
        while (mine != own.kept.end() && there != theirs.kept.end()) {
            const qint64 ownAt = own.base + mine->at;
            const qint64 theirAt = theirs.base + there->at;
            if (ownAt < theirAt || mine->number < inStepFrom) {
                ++mine;
            } else if (theirAt < ownAt) {
                ++there;
            } else {
                if (ownAt < firstAt) {
                    first = Meeting{ mine->number, &theirs, there->number };
                    firstAt = ownAt;
                }
                break;
            }
        }
    }
    return first;
}

// The scan's own walk, going from walk to walk: the walk it follows now,
// the scan's number of that walk's first MCU, and from which of its MCUs
// on that walk is the scan's own.
struct OwnWalk
{
    const McuWalk* walk;
    quint64 firstNumber;
    quint64 inStepFrom;
    size_t nextPart; // the part whose walks it meets next
};

// The latest reader state known to be the scan's own, by the scan's number
// of its MCU; the walk there takes the scan's last MCUs again from it.
struct KnownState
{
    std::optional<Checkpoint> latest;

    void update(const OwnWalk& own, quint64 upTo)
    {
        for (const Checkpoint& point : own.walk->checkpoints) {
            const quint64 number = own.firstNumber + point.number;
            if (point.number >= own.inStepFrom && number <= upTo && (!latest || number > latest->number))
                latest = Checkpoint{ number, point.bits };
        }
    }
};

// The scan's last MCUs from the latest state known before them, and how
// its data ends.
ScanVerdict finishScan(const ScanLayout& scan, const OwnWalk& own, KnownState& known, quint64& dataEnd,
                       JpegWalkWork& work)
{
    known.update(own, scan.mcus);
    const McuWalk& walk = *own.walk;
    ScanBits bits = known.latest->bits;
    quint64 done = known.latest->number;
    if (!walk.failed && own.firstNumber + walk.reached == scan.mcus && walk.reached >= own.inStepFrom) {
        bits = walk.last;
        done = scan.mcus;
    }
    if (done < scan.mcus) {
        ++work.walksStarted;
        const qint64 before = bits.position();
        const quint64 searched = bits.searched();
        const bool walked = bits.walkBlocksFromDc(scan.mcus - done, scan.blocks, scan.blocksPerMcu, scan.end);
        work.bitsWalked += quint64(qMax<qint64>(bits.position() - before, 0));
        work.bytesSearched += bits.searched() - searched;
        if (!walked)
            return bits.failure();
    }
    return bits.finish(dataEnd);
}

// The scan's own walk through the parts' walks, to its verdict.
ScanVerdict stitch(const ScanLayout& scan, const Parts& split, const std::vector<PartWalks>& walks, quint64& dataEnd,
                   JpegWalkWork& work)
{
    OwnWalk own{ &walks[0].tries.front(), 0, 0, 1 };
    KnownState known;
    std::unique_ptr<McuWalk> ownAgain; // a part the scan's own walk went over itself
    for (;;) {
        const McuWalk& walk = *own.walk;
        std::optional<Meeting> meeting;
        if (own.nextPart < split.count())
            meeting = meetingOf(walk, own.inStepFrom, walks[own.nextPart]);
        const quint64 stop = meeting ? meeting->ownNumber : walk.reached;
        if (own.firstNumber + stop >= scan.mcus)
            return finishScan(scan, own, known, dataEnd, work);
        known.update(own, own.firstNumber + stop);
        if (meeting) {
            own = OwnWalk{ meeting->theirs, own.firstNumber + meeting->ownNumber - meeting->theirNumber,
                           meeting->theirNumber, own.nextPart + 1 };
            continue;
        }
        if (walk.failed)
            return walk.verdict;
        // Not met: this walk goes on over the next part itself, into the head of the one after.
        WalkLimits limits;
        const size_t after = own.nextPart + 1;
        if (after < split.count()) {
            limits.keepFrom = split.origins[after] - walk.base;
            limits.stopAt = limits.keepFrom + split.overlap;
        }
        limits.most = scan.mcus - (own.firstNumber + walk.reached);
        limits.checkpointEvery = qMax<qint64>(walks[0].length / CHECKPOINTS_PER_PART, 1 << 10);
        auto again = std::make_unique<McuWalk>(walkMcus(walk.last, walk.origin, limits, scan, work));
        again->base = walk.base;
        own = OwnWalk{ again.get(), own.firstNumber + walk.reached, 0, after };
        ownAgain = std::move(again);
    }
}

} // namespace

int processorsAtHand()
{
#ifdef __linux__
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof(set), &set) == 0)
        return qMax(1, CPU_COUNT(&set));
#endif
    return int(qMax(1U, std::thread::hardware_concurrency()));
}

ScanVerdict walkFromStart(const Bytes& b, const ScanLayout& scan, quint64& dataEnd, JpegWalkWork& work)
{
    ScanBits bits(b, scan.pos);
    ++work.walksStarted;
    const bool walked = bits.walkBlocksFromDc(scan.mcus, scan.blocks, scan.blocksPerMcu, scan.end);
    work.bitsWalked += quint64(qMax<qint64>(bits.position(), 0));
    work.bytesSearched += bits.searched();
    if (!walked)
        return bits.failure();
    return bits.finish(dataEnd);
}

ScanVerdict walkInParts(const Bytes& b, const ScanLayout& scan, int parts, quint64& dataEnd, JpegWalkWork& work)
{
    try {
        Parts split = splitIntoParts(b, scan, parts);
        const std::vector<PartWalks> walks = walkParts(b, scan, split);
        for (const PartWalks& part : walks) {
            work.bitsWalked += part.work.bitsWalked;
            work.walksStarted += part.work.walksStarted;
            work.recordsKept += part.work.recordsKept;
            work.bytesSearched += part.work.bytesSearched;
        }
        if (!walks[0].tries.empty())
            return stitch(scan, split, walks, dataEnd, work);
    } catch (const std::bad_alloc&) {
        // The walk from the start keeps nothing.
    }
    return walkFromStart(b, scan, dataEnd, work);
}

} // namespace picturefile
