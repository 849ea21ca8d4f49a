#pragma once
// The busy cursor over the whole program while long work runs (loading a
// large picture, saving, a report, detection), taken back when the guard goes
// out of scope, whichever way the work ends. Guards nest.

class BusyCursor
{
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    bool m_set = false;
};
