#include "tiffdecoding.h"

#include <QByteArray>
#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace {

// libtiff words a kind of file it does not read ("Sorry, can not handle ...",
// a compression method it lacks) as an error too; that is no damage, and the
// header check names those kinds before decoding.
bool isLimitation(const QByteArray& message)
{
    return message.startsWith("Sorry") || message.contains("not implemented") || message.contains("not configured");
}

// The warnings by which a decoder reports damaged data it then decoded
// anyway: the fax decoders' lines of the wrong length or cut short, and
// libjpeg's corrupt data, which the new-style and the old-style JPEG codec
// pass on under names of their own. Other warnings (unknown tags, say) come
// from sound files.
bool isDamageWarning(const QByteArray& module, const QByteArray& message)
{
    if (module.startsWith("Fax"))
        return message.startsWith("Premature EOL") || message.startsWith("Premature EOF")
            || message.startsWith("Line length mismatch");
    if (module == "JPEGLib" || module == "LibJpeg")
        return message.startsWith("Corrupt JPEG data") || message.startsWith("Premature end of JPEG file");
    return false;
}

// Listens to libtiff's errors and warnings while it lives. libtiff calls its
// extended handlers besides the plain ones OpenCV installs, so OpenCV's
// handlers stay as they are; the handlers found are put back on leaving, and
// called on for every report. Decoding runs on one thread: reports made on
// another meanwhile are not taken.
class TiffReports
{
public:
    explicit TiffReports(const QByteArray& fileName)
        : m_fileName(fileName)
        , m_outer(s_current)
        , m_previousError(TIFFSetErrorHandlerExt(onError))
        , m_previousWarning(TIFFSetWarningHandlerExt(onWarning))
    {
        s_current = this;
    }

    ~TiffReports()
    {
        TIFFSetErrorHandlerExt(m_previousError);
        TIFFSetWarningHandlerExt(m_previousWarning);
        s_current = m_outer;
    }

    TiffReports(const TiffReports&) = delete;
    TiffReports& operator=(const TiffReports&) = delete;

    // An error says more than a warning of damage the decoder went on with.
    QString damage() const { return m_error.isEmpty() ? m_warning : m_error; }

private:
    static void onError(thandle_t handle, const char* module, const char* format, va_list args)
    {
        report(handle, module, format, args, true);
    }

    static void onWarning(thandle_t handle, const char* module, const char* format, va_list args)
    {
        report(handle, module, format, args, false);
    }

    static void report(thandle_t handle, const char* module, const char* format, va_list args, bool error)
    {
        TiffReports* reports = s_current;
        const TIFFErrorHandlerExt previous = reports ? (error ? reports->m_previousError : reports->m_previousWarning)
                                                     : nullptr;
        // A listener inside another finds its own handlers there: each report is taken once.
        if (previous && previous != onError && previous != onWarning) {
            va_list copy;
            va_copy(copy, args);
            previous(handle, module, format, copy);
            va_end(copy);
        }
        if (!reports)
            return;
        QString& kept = error ? reports->m_error : reports->m_warning;
        if (!kept.isEmpty())
            return;
        char text[1024];
        std::vsnprintf(text, sizeof text, format, args);
        const QByteArray message(text);
        const QByteArray where(module ? module : "");
        if (error ? isLimitation(message) : !isDamageWarning(where, message))
            return;
        // Some reports name the file where others name the decoder: only the decoder says something.
        kept = where.isEmpty() || where == reports->m_fileName
            ? QString::fromLocal8Bit(message)
            : QString::fromLocal8Bit(where + ": " + message);
    }

    QByteArray m_fileName;
    QString m_error;   // the first error that is damage
    QString m_warning; // the first warning of damage
    TiffReports* m_outer;
    TIFFErrorHandlerExt m_previousError;
    TIFFErrorHandlerExt m_previousWarning;

    static thread_local TiffReports* s_current;
};

thread_local TiffReports* TiffReports::s_current = nullptr;

// Makes libtiff decode pictures as stored while it lives, changing two tags
// as it reads them from the file, in its own copy only:
// - Unassociated alpha is taken for associated. libtiff's RGBA interface,
//   which OpenCV decodes 8-bit samples with, multiplies colour by
//   unassociated alpha and hands associated (already multiplied) colour over
//   as stored: so every file's colour comes out as stored, as from the other
//   formats, whatever its alpha.
// - Deflated data is inflated by zlib. libdeflate, which libtiff prefers,
//   writes nothing of a strip or tile whose data runs on past its rows (as
//   the last strip of some writers' files does), and libtiff takes that as
//   decoded: the picture would hold whatever the memory held. zlib inflates
//   the rows and leaves the rest.
class StoredPictures
{
public:
    StoredPictures()
        : m_outer(s_active)
        , m_previousExtender(TIFFSetTagExtender(extend))
    {
        if (m_previousExtender != extend)
            s_previousExtender = m_previousExtender;
        s_active = true;
    }

    ~StoredPictures()
    {
        TIFFSetTagExtender(m_previousExtender);
        s_active = m_outer;
    }

    StoredPictures(const StoredPictures&) = delete;
    StoredPictures& operator=(const StoredPictures&) = delete;

private:
    // Called for every directory libtiff starts to read, before its tags.
    static void extend(TIFF* tiff)
    {
        if (s_previousExtender)
            s_previousExtender(tiff);
        TIFFTagMethods* methods = TIFFAccessTagMethods(tiff);
        s_setField = methods->vsetfield;
        methods->vsetfield = setField;
    }

    static int setField(TIFF* tiff, uint32_t tag, va_list args)
    {
        if (tag == TIFFTAG_COMPRESSION && s_active) {
            va_list copy;
            va_copy(copy, args);
            const int compression = va_arg(copy, int);
            va_end(copy);
            const int set = s_setField(tiff, tag, args);
            // The codec is in place now, and takes its own tags.
            if (set && (compression == COMPRESSION_ADOBE_DEFLATE || compression == COMPRESSION_DEFLATE))
                TIFFSetField(tiff, TIFFTAG_DEFLATE_SUBCODEC, DEFLATE_SUBCODEC_ZLIB);
            return set;
        }
        if (tag == TIFFTAG_EXTRASAMPLES && s_active && !s_resetting) {
            va_list copy;
            va_copy(copy, args);
            const int count = va_arg(copy, int);
            const uint16_t* kinds = va_arg(copy, const uint16_t*);
            va_end(copy);
            if (count > 0 && count <= 32 && kinds && kinds[0] == EXTRASAMPLE_UNASSALPHA) {
                uint16_t associated[32];
                std::copy(kinds, kinds + count, associated);
                associated[0] = EXTRASAMPLE_ASSOCALPHA;
                // Through libtiff's own entry, so that codecs that watch the tag see it.
                s_resetting = true;
                const int set = TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, uint16_t(count), associated);
                s_resetting = false;
                return set;
            }
        }
        return s_setField(tiff, tag, args);
    }

    bool m_outer;
    TIFFExtendProc m_previousExtender;

    static thread_local bool s_active;
    static thread_local bool s_resetting;
    static TIFFVSetMethod s_setField;
    static TIFFExtendProc s_previousExtender;
};

thread_local bool StoredPictures::s_active = false;
thread_local bool StoredPictures::s_resetting = false;
TIFFVSetMethod StoredPictures::s_setField = nullptr;
TIFFExtendProc StoredPictures::s_previousExtender = nullptr;

} // namespace

DecodedPicture decodeTiff(const std::function<cv::Mat()>& decode, const QByteArray& fileName)
{
    TiffReports reports(fileName);
    const StoredPictures storedPictures;
    DecodedPicture decoded;
    decoded.pixels = decode();
    decoded.damage = reports.damage();
    return decoded;
}
