#pragma once
// The benchmark gel written once as a 16-bit TIFF (LZW-compressed, OpenCV's
// default), the file the load, image-operation and report benchmarks start from.

#include "synthgel.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <opencv2/imgcodecs.hpp>

// The file's path, or an empty string after saying on `out` why it could not be written.
inline QString writeBenchmarkGel(const QTemporaryDir& dir, QTextStream& out)
{
    const QString path = dir.filePath("bench_gel_16bit.tif");
    if (!cv::imwrite(QFile::encodeName(path).toStdString(), synth::renderGel(synth::benchmarkGel()))) {
        out << "could not write " << path << "\n";
        return {};
    }
    return path;
}
