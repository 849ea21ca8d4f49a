// Writes the short user manual that the settings dialog opens,
// document/user_manual.pdf beside the executable, at build time, with the
// pictures of the workspace that lumivex_screens took.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPdfWriter>
#include <QTextDocument>
#include <QUrl>

#include <cstdio>

namespace {
// The manual as HTML for QTextDocument, in a raw string: quotes and line breaks stand as typed,
// and the text ends at the first closing parenthesis directly followed by a double quote, so that
// pair must not occur inside it. Each img src is a bare name that main registers as a resource, so
// a new picture needs an entry in the list there too.
const char* const kManual = R"(
<h1>Lumivex user manual</h1>
<p>Lumivex analyses images of electrophoresis gels and Western blots. It finds
the lanes and the bands in each lane, reads every band's relative mobility (Rf),
molecular weight, volume and quantity, and exports the results as CSV, Excel
and a PDF report.</p>
<p class="picture"><img src="workspace.png" width="480"></p>
<p><i>The workspace after detection on the example gel: the toolbar at the
top, the tool tabs at the left, the picture with its lanes and bands, and the
result forms below it.</i></p>

<h2>1. Importing an image</h2>
<p>At start, or with <b>Import</b> on the toolbar, choose what you import:
<b>Gel</b>, <b>Western Blot</b> or <b>Others</b>, then pick a TIFF, BMP, JPEG
or PNG file (grey 8 or 16 bit, or colour). The example pictures beside the
program are a good first try. A picture with a light background is analysed as
its negative, so that bands are always bright. For a gel the program offers to
find lanes and bands at once. Start the program on a picture with
<tt>Lumivex &lt;picture&gt; &lt;type&gt;</tt> (0 gel, 1 Western blot,
2 other).</p>

<h2>2. The toolbar</h2>
<p><b>Save</b> writes the picture with its lanes, bands and annotations (TIFF at
600 or 300 dpi, BMP, JPEG or PNG). <b>Undo</b> and <b>Redo</b> step through
every edit. <b>Reset</b> returns to the picture as loaded. <b>Adapt</b> fits the
picture to the window (it stays fitted while the window or the result forms
change size) and <b>Origin</b> shows it at its own size; the mouse wheel zooms.
<b>Peak</b>, <b>Curve</b> and <b>Form</b> open and close the lane profiles, the
standard curves and the result forms. <b>Setting</b> opens the settings.</p>

<h2>3. Image Process</h2>
<p>Flip, rotate by 90&deg; or by any angle, and crop the picture; invert it,
remove noise, set its intensity window, brightness and contrast
(<b>Param</b>), colour it (<b>Pseudo</b>, <b>Flu Dye</b>, <b>Gel Dye</b>) or
merge it with other pictures (<b>WB Mrg.</b>, <b>Flu Mrg.</b>). Arrows and texts
annotate it; their width, colour, font and size are set below.</p>

<h2>4. Lane And Band</h2>
<table width="100%"><tr><td><p><b>Auto</b> finds the lanes, <b>Manual</b> places a number of equal lanes.
The lanes can then be resized or deleted together, or one by one, and lanes can
be added. <b>Detect</b> finds the bands of every lane with a low or high
sensitivity; bands can be added and deleted by clicking, and <b>Equal</b> gives
every band the extent of the band you click.</p></td>
<td class="picture"><img src="panel_lanes.png" width="140"></td></tr></table>

<h2>5. Quantify Analy and Mol.W Analy</h2>
<table width="100%"><tr><td><p>In <b>Quantify Analy</b>, enter the known quantity of one band, press
<b>Select</b> and click that band: it becomes the reference band, and the
quantities of all bands follow from their volumes.</p></td>
<td class="picture"><img src="panel_quantify.png" width="140"></td></tr>
<tr><td><p>In <b>Mol.W Analy</b>, click the box above a lane to make it a standard lane,
<b>Choose</b> the standard it carries (a named ladder of values in KDa, bp, kb
or Mb; <b>New</b>, <b>Copy</b>, <b>Edit</b> and <b>Delete</b> make and change
them, the preset one cannot be changed) and the fit: log-linear or log
piecewise linear. Every band then gets its molecular weight.</p></td>
<td class="picture"><img src="panel_molweight.png" width="140"></td></tr></table>

<h2>6. Manual Analy</h2>
<table width="100%"><tr><td><p>Draw quantify rectangles around bands with <b>Rect</b>; <b>Same</b> gives
every rectangle the size of the selected one, and the six buttons below align
the selected rectangles. Double-click a rectangle to make it a standard of known
quantity, a background or a normal band. The quantity curve through the
standards gives absolute and relative quantities; the background is deducted
automatically or by the rectangles you mark.</p></td>
<td class="picture"><img src="panel_manual.png" width="140"></td></tr></table>

<h2>7. Results</h2>
<p>The result forms list every band by lane (number, molecular weight, raw
volume, percentage, Rf, quantity) and every rectangle of manual mode. The icons
above them export the form shown to CSV or Excel, or open the report dialog,
where you choose the sections of the PDF report. Save dialogs start on the
desktop; a name without a suffix gets the suffix of the chosen type. The curve
and profile windows save pictures of themselves.</p>

<h2>8. Settings</h2>
<p><b>Setting</b> switches between Chinese and English texts and between the
blue and the green theme, opens this manual and shows the version. Options are
kept in <tt>Ini/lvUserOption.ini</tt>, standards in
<tt>Databases/StandardInfo.db</tt> and the program's log in
<tt>lvSystemLog.txt</tt>, all beside the program. Only one Lumivex runs at a
time. In every question box, Escape answers No.</p>
)";
} // namespace

int main(int argc, char* argv[])
{
    // Needed before any font or text layout is used. It comes before the argument check because it
    // removes the options Qt itself understands, such as -platform, from argc and argv; what is
    // counted below is what remains.
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: usermanual <output.pdf> <picture folder>\n");
        return 2;
    }
    // Nothing is painted until print at the end, so the return for a missing picture comes before
    // any page is made.
    QPdfWriter writer(QString::fromLocal8Bit(argv[1]));
    // The page layout has to be settled before painting begins. A4 is 210 x 297 mm, so margins of
    // 20 mm leave print an area of 170 x 257 mm.
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    writer.setTitle(QStringLiteral("Lumivex user manual"));
    writer.setCreator(QStringLiteral("Lumivex"));

    QTextDocument document;
    // The style sheet affects only HTML set after it, so this must stay ahead of setHtml. The
    // picture class takes line height back to 100% because a line holding a picture is as tall as
    // the picture: at 130% a picture 300 high would bring about 90 of empty space with it.
    document.setDefaultStyleSheet(QStringLiteral(
        "h1 { color: #006DB7; } h2 { color: #006DB7; } p { line-height: 130%; }"
        " .picture { line-height: 100%; } td { padding-right: 12px; vertical-align: top; }"));
    // The default font is copied, changed and set back, since defaultFont returns a value; only
    // the size differs from the platform's own choice.
    QFont font = document.defaultFont();
    font.setPointSize(11);
    document.setDefaultFont(font);
    const QString pictures = QString::fromLocal8Bit(argv[2]);
    // These names must match the src attributes in kManual letter for letter, as they serve both
    // as file names in the picture folder and as resource names in the document.
    for (const char* name : { "workspace.png", "panel_lanes.png", "panel_quantify.png",
                              "panel_molweight.png", "panel_manual.png" }) {
        const QImage picture(QDir(pictures).filePath(QString::fromLatin1(name)));
        // QImage reports no error by itself: it is null both when the file is absent and when it
        // cannot be decoded. Stopping with a failure code lets the build notice, instead of
        // producing a manual with gaps.
        if (picture.isNull()) {
            std::fprintf(stderr, "usermanual: the picture %s is missing in %s\n", name, argv[2]);
            return 1;
        }
        // Registered under the same relative URL that the HTML uses, so the document finds the
        // picture in its own resources and does not depend on the working directory. The document
        // keeps its own reference to the image data, so the local picture may go at the end of
        // each round.
        document.addResource(QTextDocument::ImageResource, QUrl(QString::fromLatin1(name)), picture);
    }
    // Comes after the style sheet, font and pictures, all of which the parsed text relies on.
    document.setHtml(QString::fromUtf8(kManual));
    // The document was given no page size, so print breaks a temporary copy into pages that fit
    // the writer's layout. It runs to completion here, which is why no event loop is started.
    document.print(&writer);
    return 0;
}
