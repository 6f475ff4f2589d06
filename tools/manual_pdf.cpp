// manual_pdf MARKDOWN PDF: typesets the user manual with Qt's text document and PDF writer.
// Headings, tables and code get a print layout, level-1 headings start a new page, and a table
// of contents with page numbers and links follows the title; the outline (bookmarks) is added
// to the written file (pdf_outline.h). Build-time tool; runs without a display.
#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

#include "pdf_outline.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kDpi = 600;
constexpr double kMarginMm = 20.0;
constexpr double kFooterMm = 10.0;
const QString kBodyFont = QStringLiteral("Liberation Sans");
const QString kCodeFont = QStringLiteral("Liberation Mono");
const QColor kAccent{0x1f, 0x3b, 0x5c};
const QColor kCodeBackground{0xf1, 0xf4, 0xf8};
const QColor kRuleColour{0xb9, 0xc7, 0xd6};

struct HeadingStyle {
    int level;
    double point_size;
    double space_before_pt;
};
// Sizes for title, chapter, section and subsection.
constexpr HeadingStyle kHeadingStyles[] = {
    {1, 22.0, 0.0},
    {2, 15.0, 16.0},
    {3, 12.0, 10.0},
    {4, 10.5, 8.0},
};

double mm_to_device(double mm) { return mm / 25.4 * kDpi; }
double pt_to_device(double pt) { return pt / 72.0 * kDpi; }
// Margins, paddings and image sizes in text formats count in pixels of a 96 dpi screen; the
// layout scales them to the PDF's resolution.
double pt_to_format(double pt) { return pt / 72.0 * 96.0; }

const HeadingStyle* heading_style(int level) {
    for (const HeadingStyle& style : kHeadingStyles)
        if (style.level == level) return &style;
    return nullptr;
}

bool is_code_block(const QTextBlock& block) {
    return block.isValid() && block.blockFormat().hasProperty(QTextFormat::BlockCodeLanguage);
}

// Applies a character format change to every fragment of a block, keeping each fragment's
// own bold, italic and fixed-pitch marks.
template <typename Change>
void change_fragments(QTextDocument& doc, const QTextBlock& block, Change change) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        QTextCharFormat format = fragment.charFormat();
        change(format);
        QTextCursor cursor(&doc);
        cursor.setPosition(fragment.position());
        cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
        cursor.setCharFormat(format);
    }
}

void style_heading(QTextDocument& doc, const QTextBlock& block, const HeadingStyle& style,
                   bool starts_page) {
    QTextBlockFormat format = block.blockFormat();
    format.setTopMargin(pt_to_format(style.space_before_pt));
    format.setBottomMargin(pt_to_format(style.level == 1 ? 10.0 : 4.0));
    if (starts_page) format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    QTextCursor(block).setBlockFormat(format);
    change_fragments(doc, block, [&](QTextCharFormat& chars) {
        chars.setFontFamilies({kBodyFont});
        chars.setFontPointSize(style.point_size);
        chars.setFontWeight(QFont::Bold);
        chars.setForeground(kAccent);
        // The importer's relative heading size would override the point size.
        chars.clearProperty(QTextFormat::FontSizeAdjustment);
    });
}

constexpr double kCodePointSize = 8.5;
// Below this a code line is too small to read; a longer one is wrapped instead.
constexpr double kSmallestCodePointSize = 6.0;
constexpr double kCodeIndentPt = 8.0;

// The point size at which every line of the code box starting at first fits the text width
// unwrapped: the usual size, or smaller for a box with a long line.
double code_point_size(const QTextBlock& first, double text_width_pt) {
    QFont font(kCodeFont);
    font.setPointSizeF(kCodePointSize);
    // Measured on the PDF writer: a screen's hinted advances are narrower than the printed ones.
    const QFontMetricsF metrics(font, first.document()->documentLayout()->paintDevice());
    double widest = 0;
    for (QTextBlock line = first; is_code_block(line); line = line.next())
        widest = std::max(widest, metrics.horizontalAdvance(line.text()) * 72.0 / metrics.fontDpi());
    const double room = text_width_pt - kCodeIndentPt;
    return widest <= room ? kCodePointSize : kCodePointSize * room / widest;
}

// Every line of a code block is a block of its own; together they form one shaded box. Lines
// are never broken inside a token: a box with a long line is set smaller as a whole.
void style_code_block(QTextDocument& doc, const QTextBlock& block, double point_size) {
    QTextBlockFormat format = block.blockFormat();
    format.setBackground(kCodeBackground);
    format.setLeftMargin(pt_to_format(kCodeIndentPt));
    format.setTopMargin(is_code_block(block.previous()) ? 0 : pt_to_format(2.0));
    format.setBottomMargin(is_code_block(block.next()) ? 0 : pt_to_format(8.0));
    format.setNonBreakableLines(point_size >= kSmallestCodePointSize);
    QTextCursor(block).setBlockFormat(format);
    const double size = std::max(point_size, kSmallestCodePointSize);
    change_fragments(doc, block, [size](QTextCharFormat& chars) {
        chars.setFontFamilies({kCodeFont});
        chars.setFontPointSize(size);
    });
}

void style_body_block(QTextDocument& doc, const QTextBlock& block) {
    QTextBlockFormat format = block.blockFormat();
    format.setTopMargin(0);
    format.setBottomMargin(pt_to_format(block.textList() ? 2.0 : 6.0));
    format.setLineHeight(112, QTextBlockFormat::ProportionalHeight);
    QTextCursor(block).setBlockFormat(format);
    change_fragments(doc, block, [](QTextCharFormat& chars) {
        const bool code = chars.fontFixedPitch();
        chars.setFontFamilies({code ? kCodeFont : kBodyFont});
        chars.setFontPointSize(code ? 9.0 : 10.0);
    });
}

// Images are as wide as the text at most, so a screenshot keeps its proportions on the page.
void fit_images(QTextDocument& doc, const QTextBlock& block, double text_width) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        QTextImageFormat image = fragment.charFormat().toImageFormat();
        if (!image.isValid()) continue;
        const QImage picture =
            doc.resource(QTextDocument::ImageResource, QUrl(image.name())).value<QImage>();
        if (picture.isNull()) continue;
        const double width = std::min(text_width, picture.width() * 0.8);
        image.setWidth(width);
        image.setHeight(width * picture.height() / picture.width());
        QTextCursor cursor(&doc);
        cursor.setPosition(fragment.position());
        cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
        cursor.setCharFormat(image);
    }
}

// Tables get horizontal rules between rows and a shaded header row that repeats on every page.
void style_table(QTextDocument& doc, QTextTable* table) {
    QTextTableFormat format = table->format();
    format.setBorder(0);
    format.setBorderCollapse(true);
    format.setCellPadding(pt_to_format(3.0));
    format.setCellSpacing(0);
    format.setTopMargin(pt_to_format(2.0));
    format.setBottomMargin(pt_to_format(8.0));
    format.setHeaderRowCount(1);
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    table->setFormat(format);
    for (int row = 0; row < table->rows(); ++row) {
        for (int column = 0; column < table->columns(); ++column) {
            QTextTableCell cell = table->cellAt(row, column);
            QTextTableCellFormat cell_format = cell.format().toTableCellFormat();
            cell_format.setBottomBorder(pt_to_format(row == 0 ? 1.0 : 0.5));
            cell_format.setBottomBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            cell_format.setBottomBorderBrush(row == 0 ? kAccent : kRuleColour);
            if (row == 0) cell_format.setBackground(kCodeBackground);
            cell.setFormat(cell_format);
            if (row != 0) continue;
            for (auto it = cell.begin(); !it.atEnd(); ++it)
                change_fragments(doc, it.currentBlock(),
                                 [](QTextCharFormat& chars) { chars.setFontWeight(QFont::Bold); });
        }
    }
}

// Level-1 headings after the title start a new page.
void style_document(QTextDocument& doc, double text_width) {
    bool seen_title = false;
    double code_size = kCodePointSize;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        if (const HeadingStyle* style = heading_style(level)) {
            style_heading(doc, block, *style, level == 1 && seen_title);
            seen_title = seen_title || level == 1;
        } else if (is_code_block(block)) {
            if (!is_code_block(block.previous())) code_size = code_point_size(block, text_width * 72.0 / 96.0);
            style_code_block(doc, block, code_size);
        } else
            style_body_block(doc, block);
        fit_images(doc, block, text_width);
    }
    for (QTextFrame* frame : doc.rootFrame()->childFrames())
        if (auto* table = qobject_cast<QTextTable*>(frame)) style_table(doc, table);
}

struct Heading {
    QTextBlock block;
    int level;
};

// The target a contents entry links to, resolved when the outline is written.
QString heading_link(int row) { return QStringLiteral("#inhalt-%1").arg(row); }

// Chapters (level 2) and the start of each further level-1 part go into the contents.
QList<Heading> contents_headings(const QTextDocument& doc) {
    QList<Heading> headings;
    bool first_title = true;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        if (level == 1 && first_title) {
            first_title = false;
            continue;
        }
        if (level == 1 || level == 2) headings.append({block, level});
    }
    return headings;
}

int page_of(const QTextDocument& doc, const QTextBlock& block) {
    const QRectF rect = doc.documentLayout()->blockBoundingRect(block);
    return static_cast<int>(rect.top() / doc.pageSize().height()) + 1;
}

bool is_section_heading(const QTextBlock& block) {
    return block.isValid() && block.blockFormat().headingLevel() >= 2;
}

// Headings left alone at the foot of a page move to the next one, with the text they head: a
// chapter heading and its first section heading go together. Each move is made before the
// headings after it are looked at, so they are judged on the pages as they now fall.
void keep_headings_with_their_text(QTextDocument& doc) {
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        if (!is_section_heading(block)) continue;
        QTextBlock text = block;
        while (is_section_heading(text)) text = text.next();
        if (text.isValid() && page_of(doc, block) != page_of(doc, text)) {
            QTextBlockFormat format = block.blockFormat();
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            QTextCursor(block).setBlockFormat(format);
        }
        block = text.isValid() ? text.previous() : doc.lastBlock();
    }
}

// A two-column table before the first chapter: heading text and page number. Its page numbers
// are filled in after a layout pass; the table's height does not depend on them.
QTextTable* insert_contents(QTextDocument& doc, const QList<Heading>& headings) {
    QTextCursor cursor(headings.isEmpty() ? doc.begin() : headings.front().block);
    cursor.movePosition(QTextCursor::PreviousBlock);
    cursor.movePosition(QTextCursor::EndOfBlock);

    QTextBlockFormat label_block;
    label_block.setTopMargin(pt_to_format(10.0));
    label_block.setBottomMargin(pt_to_format(4.0));
    QTextCharFormat label;
    label.setFontFamilies({kBodyFont});
    label.setFontPointSize(12.0);
    label.setFontWeight(QFont::Bold);
    label.setForeground(kAccent);
    cursor.insertBlock(label_block, label);
    cursor.insertText(QStringLiteral("Inhalt"));

    QTextTableFormat format;
    format.setBorder(0);
    format.setCellPadding(pt_to_format(1.5));
    format.setCellSpacing(0);
    format.setBottomMargin(pt_to_format(12.0));
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    format.setColumnWidthConstraints({QTextLength(QTextLength::PercentageLength, 90),
                                      QTextLength(QTextLength::PercentageLength, 10)});
    QTextTable* table = cursor.insertTable(static_cast<int>(headings.size()), 2, format);

    for (int row = 0; row < headings.size(); ++row) {
        QTextCharFormat chars;
        chars.setFontFamilies({kBodyFont});
        chars.setFontPointSize(10.0);
        chars.setFontWeight(headings[row].level == 1 ? QFont::Bold : QFont::Normal);
        // The link's target is resolved to the heading's page when the outline is written.
        QTextCharFormat link = chars;
        link.setAnchor(true);
        link.setAnchorHref(heading_link(row));
        QTextCursor text = table->cellAt(row, 0).firstCursorPosition();
        text.insertText(headings[row].block.text(), link);
        QTextCursor number = table->cellAt(row, 1).firstCursorPosition();
        QTextBlockFormat right;
        right.setAlignment(Qt::AlignRight);
        number.setBlockFormat(right);
        number.insertText(QStringLiteral("000"), chars);
    }
    // The first chapter begins on the page after the contents.
    if (!headings.isEmpty()) {
        QTextBlockFormat first = headings.front().block.blockFormat();
        first.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        QTextCursor(headings.front().block).setBlockFormat(first);
    }
    return table;
}

void fill_page_numbers(QTextDocument& doc, QTextTable* table, const QList<Heading>& headings) {
    for (int row = 0; row < headings.size(); ++row) {
        QTextCursor number = table->cellAt(row, 1).firstCursorPosition();
        number.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        number.insertText(QString::number(page_of(doc, headings[row].block)));
    }
}

// Where a heading lies in the written file: its page (from 0) and its top in points from the
// page's bottom edge, as PDF destinations count.
PdfPlace place_of(const QTextDocument& doc, const QTextBlock& block, double page_height_pt) {
    const QRectF rect = doc.documentLayout()->blockBoundingRect(block);
    const int page = page_of(doc, block) - 1;
    const double top_in_text = rect.top() - page * doc.pageSize().height();
    const double top_pt = (mm_to_device(kMarginMm) + std::max(0.0, top_in_text)) * 72.0 / kDpi;
    return {page, page_height_pt - top_pt};
}

// Every chapter, section and subsection of the manual, nested by level under the level-1 parts.
QList<PdfOutlineEntry> outline_entries(const QTextDocument& doc, double page_height_pt) {
    QList<PdfOutlineEntry> entries;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        if (level >= 1) entries.append({block.text(), level, place_of(doc, block, page_height_pt)});
    }
    return entries;
}

QList<PdfLinkTarget> link_targets(const QTextDocument& doc, const QList<Heading>& headings,
                                  double page_height_pt) {
    QList<PdfLinkTarget> targets;
    for (int row = 0; row < headings.size(); ++row)
        targets.append({heading_link(row), place_of(doc, headings[row].block, page_height_pt)});
    return targets;
}

void draw_footer(QPainter& painter, const QRectF& footer, const QString& title, int page) {
    QFont font(kBodyFont);
    font.setPointSizeF(8.0);
    painter.setFont(font);
    painter.setPen(QPen(kRuleColour, pt_to_device(0.5)));
    painter.drawLine(footer.topLeft(), footer.topRight());
    painter.setPen(kAccent);
    painter.drawText(footer, Qt::AlignLeft | Qt::AlignBottom, title);
    painter.drawText(footer, Qt::AlignRight | Qt::AlignBottom, QString::number(page));
}

bool print_document(QTextDocument& doc, QPdfWriter& writer, const QString& title) {
    QPainter painter;
    if (!painter.begin(&writer)) return false;
    const QSizeF page = doc.pageSize();
    const double margin = mm_to_device(kMarginMm);
    const int pages = doc.pageCount();
    for (int index = 0; index < pages; ++index) {
        if (index > 0) writer.newPage();
        painter.save();
        painter.translate(margin, margin - index * page.height());
        const QRectF clip(0, index * page.height(), page.width(), page.height());
        doc.drawContents(&painter, clip);
        painter.restore();
        const QRectF footer(margin, margin + page.height() + mm_to_device(3.0), page.width(),
                            mm_to_device(kFooterMm - 3.0));
        draw_footer(painter, footer, title, index + 1);
    }
    return painter.end();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: manual_pdf MARKDOWN PDF\n", stderr);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QString source = QString::fromLocal8Bit(argv[1]);
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "manual_pdf: cannot read %s\n", argv[1]);
        return 1;
    }

    QPdfWriter writer(QString::fromLocal8Bit(argv[2]));
    writer.setResolution(kDpi);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setCreator(QStringLiteral("Kurvilo"));

    QTextDocument doc;
    doc.documentLayout()->setPaintDevice(&writer);
    doc.setBaseUrl(QUrl::fromLocalFile(QFileInfo(source).absolutePath() + QLatin1Char('/')));
    QFont body(kBodyFont);
    body.setPointSizeF(10.0);
    doc.setDefaultFont(body);
    doc.setMarkdown(QString::fromUtf8(file.readAll()), QTextDocument::MarkdownDialectGitHub);

    const double margin = mm_to_device(kMarginMm);
    const QSizeF page(writer.width() - 2 * margin,
                      writer.height() - 2 * margin - mm_to_device(kFooterMm));
    doc.setPageSize(page);
    doc.setDocumentMargin(0);
    style_document(doc, page.width() * 96.0 / kDpi);

    const QString title = doc.begin().text();
    writer.setTitle(title);
    const QList<Heading> headings = contents_headings(doc);
    QTextTable* contents = insert_contents(doc, headings);
    keep_headings_with_their_text(doc);
    fill_page_numbers(doc, contents, headings);

    const double page_height_pt = writer.pageLayout().fullRect(QPageLayout::Point).height();
    const QList<PdfOutlineEntry> outline = outline_entries(doc, page_height_pt);
    const QList<PdfLinkTarget> links = link_targets(doc, headings, page_height_pt);
    if (!print_document(doc, writer, title)) {
        std::fprintf(stderr, "manual_pdf: cannot write %s\n", argv[2]);
        return 1;
    }
    if (!add_outline_and_links(QString::fromLocal8Bit(argv[2]), outline, links)) {
        std::fprintf(stderr, "manual_pdf: cannot add the outline to %s\n", argv[2]);
        return 1;
    }
    return 0;
}
