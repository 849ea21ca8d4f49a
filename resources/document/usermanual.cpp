// Writes the short user manual that the settings dialog opens,
// document/user_manual.pdf beside the executable, at build time.

#include <QGuiApplication>
#include <QPageLayout>
#include <QPdfWriter>
#include <QTextDocument>

#include <cstdio>

namespace {
const char* const kManual = R"(
<h1>Lumivex user manual</h1>
<p>Lumivex analyses images of electrophoresis gels and Western blots. It finds
the lanes and the bands in each lane, reads every band's relative mobility (Rf),
molecular weight, volume and quantity, and exports the results as CSV, Excel
and a PDF report.</p>

<h2>1. Importing an image</h2>
<p>At start, or with <b>Import</b> on the toolbar, choose what kind of picture
you import: <b>Gel</b>, <b>Western Blot</b> or <b>Others</b>, then pick a TIFF,
BMP, JPEG or PNG file (grey 8 or 16 bit, or colour). A picture with a light
background is analysed as its negative, so that bands are always bright; the
display stays as it was. For a gel the program offers to detect lanes and bands
at once.</p>
<p>The program can also be started with a picture:
<tt>Lumivex &lt;picture&gt; &lt;type&gt;</tt>, where type is 0 for a gel,
1 for a Western blot and 2 for another picture.</p>

<h2>2. Adjusting the image</h2>
<p>The <b>Image process</b> tab inverts, denoises, sets the intensity window,
brightness and contrast, colours the picture, merges pictures, and rotates,
flips and crops it. Arrows and texts annotate it. <b>Adapt</b> fits the picture
to the window, <b>Origin</b> shows it at its own size, <b>Reset</b> returns to
the picture as loaded.</p>

<h2>3. Lanes and bands</h2>
<p>The <b>Lane and band</b> tab detects lanes automatically or lets you add,
remove and resize them by hand, then detects the bands of every lane. Bands can
be added, removed and resized by hand as well. Every edit can be undone and
redone with <b>Undo</b> and <b>Redo</b>.</p>

<h2>4. Molecular weight</h2>
<p>Choose the lanes that carry a molecular-weight standard and the standard
they carry. Standards are managed in the standards dialog: a standard is a
named ladder of values in KDa (proteins) or bp, kb or Mb (DNA). The preset
standard is delivered with the program and cannot be changed. The curve type
chooses a log-linear fit or a log piecewise-linear curve.</p>

<h2>5. Quantity</h2>
<p>In the <b>Quantify</b> tab, mark reference bands and bands of equal
quantity. In <b>Manual</b> mode draw quantify rectangles around bands, mark
some as standards of known quantity or as background, and read absolute and
relative quantities from the quantity curve.</p>

<h2>6. Results</h2>
<p><b>Form</b> shows the result tables per lane, <b>Curve</b> the standard
curves, <b>Peak</b> the lane profiles with their peaks. Tables are exported to
CSV or Excel; the report with the image, the molecular-weight analysis, the
tables and the peak curves is exported to PDF.</p>

<h2>7. Settings</h2>
<p><b>Setting</b> switches between the blue and the green theme and between
Chinese and English texts, opens this manual and shows the version. Options
are kept in <tt>Ini/lvUserOption.ini</tt>, standards in
<tt>Databases/StandardInfo.db</tt> and the program's log in
<tt>lvSystemLog.txt</tt>, all beside the program. Only one Lumivex runs at a
time.</p>
)";
} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: usermanual <output.pdf>\n");
        return 2;
    }
    QPdfWriter writer(QString::fromLocal8Bit(argv[1]));
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    writer.setTitle(QStringLiteral("Lumivex user manual"));
    writer.setCreator(QStringLiteral("Lumivex"));

    QTextDocument document;
    document.setDefaultStyleSheet(QStringLiteral(
        "h1 { color: #006DB7; } h2 { color: #006DB7; } p { line-height: 130%; }"));
    QFont font = document.defaultFont();
    font.setPointSize(11);
    document.setDefaultFont(font);
    document.setHtml(QString::fromUtf8(kManual));
    document.print(&writer);
    return 0;
}
