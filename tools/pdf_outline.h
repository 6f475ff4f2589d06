// The outline (bookmarks) and the internal links of the manual's PDF. Qt's PDF writer makes
// neither: it writes links only as web addresses. So the finished file gets an incremental
// update that adds the outline to its catalogue and turns each "#..." address into a jump.
#pragma once

#include <QList>
#include <QString>

// A place in the file: the page (from 0) and a height in points above its bottom edge.
struct PdfPlace {
    int page = 0;
    double top = 0;
};

struct PdfOutlineEntry {
    QString title;
    int level = 1;  // 1 for the top entries; a deeper entry nests under the one before it
    PdfPlace place;
};

struct PdfLinkTarget {
    QString address;  // the link's address as written, "#..."
    PdfPlace place;
};

// Appends the update to the file at path; false when the file cannot be read, is not laid out
// as Qt writes it, or a link has no target.
bool add_outline_and_links(const QString& path, const QList<PdfOutlineEntry>& outline,
                           const QList<PdfLinkTarget>& links);
