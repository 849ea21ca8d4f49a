#pragma once
// Counts the program's own scene items alive now (shapes, texts, pictures,
// check boxes, labels; not the size handles, which die with their shape).
// Long sessions must not grow: what is alive is what the scene shows, plus
// what the undo history may still bring back.

class LiveItemCount
{
public:
    static int alive() { return count; }

protected:
    LiveItemCount() { ++count; }
    LiveItemCount(const LiveItemCount&) { ++count; }
    LiveItemCount& operator=(const LiveItemCount&) = default;
    ~LiveItemCount() { --count; }

private:
    static inline int count = 0;
};
