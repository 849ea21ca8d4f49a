#pragma once
// How long a test waits for what it expects to happen (a child process to end,
// a window to show, a condition to hold): as long as CTest lets the test run.
// A busy machine then only slows a test down; giving up is left to CTest,
// whose timeout for the test (LUMIVEX_TEST_TIMEOUT) this is.

int patienceMs();

// For a child process that must hold something (a lock, a half-written file)
// until the test kills it: blocks until its standard input ends, which it
// does when the test closes it or ends itself, so no machine is too slow for it.
void holdUntilInputEnds();
