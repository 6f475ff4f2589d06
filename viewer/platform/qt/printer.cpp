// One print job on a QPrinter: the dialog, the orientation the job forces, the page's measures
// for the chart's margins and a painter surface on the page.
#include "platform/qt/printer.h"

#include "platform/qt/painter_surface.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

namespace kurvilo {

namespace {

// The chart's sizes are pixel multiples of its text unit, made for a 600 dpi page; Qt would
// otherwise pick the PDF writer's 1200 dpi, which halves every label.
constexpr int print_dpi = 600;

}  // namespace

bool print_one_page(QWidget* owner, const std::string& document_name, const PagePainter& draw) {
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, owner);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);  // there is one page
    if (dialog.exec() != QDialog::Accepted) return false;

    // Every print is landscape, whatever the dialog chose.
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setResolution(print_dpi);
    printer.setDocName(QString::fromStdString(document_name));
    printer.setCreator(QStringLiteral("Kurvilo"));
    QPainter painter;
    if (!painter.begin(&printer)) return true;
    {
        PainterSurface surface(painter, printer.width(), printer.height());
        draw(surface, PrinterPage{printer.width(), printer.widthMM(), printer.height()});
    }
    painter.end();
    return true;
}

}  // namespace kurvilo
