#pragma once
// Synthetic gel and blot images for the examples, the tests and the benchmark.
