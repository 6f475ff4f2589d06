// Incremental update of a PDF file as Qt's writer lays it out (one cross-reference table, plain
// dictionaries for the catalogue, the page tree and the link annotations): a new catalogue
// with the outline, the outline's items, and the link annotations rewritten with destinations.
#include "pdf_outline.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// What the update needs from the old file. Offsets count from the start of bytes, so they hold
// only for this one reading of the file.
struct ParsedFile {
    QByteArray bytes;
    std::vector<qint64> offsets;  // by object number; 0 for free entries
    int size = 0;
    int root = 0;
    QByteArray info;  // "/Info 1 0 R" and "/ID [...]" as the old trailer has them
    // Becomes /Prev in the new trailer, through which a reader finds every object the update does
    // not replace.
    qint64 previous_xref = 0;
};

// Returns an empty array when nothing matches; callers turn that into the number 0, which stands
// for "missing". Latin-1 maps each byte to one character and back, so binary bytes pass through
// unchanged.
QByteArray last_match(const QByteArray& bytes, const QString& pattern, int group = 1) {
    const QRegularExpression re(pattern);
    QByteArray found;
    for (auto it = re.globalMatch(QString::fromLatin1(bytes)); it.hasNext();) found = it.next().captured(group).toLatin1();
    return found;
}

// Works backwards as a PDF reader does: the last "startxref" gives the table's offset, the table
// gives the object offsets, and the trailer after it gives the catalogue's number.
bool parse(const QByteArray& bytes, ParsedFile& file) {
    file.bytes = bytes;
    const qsizetype startxref = bytes.lastIndexOf("startxref");
    if (startxref < 0) return false;
    // Skips the nine characters of "startxref" and keeps the first line after them:
    // "\n12345\n%%EOF" gives 12345.
    file.previous_xref = bytes.mid(startxref + 9, 32).trimmed().split('\n').value(0).trimmed().toLongLong();
    const QByteArray tail = bytes.mid(file.previous_xref);
    if (!tail.startsWith("xref")) return false;
    const QList<QByteArray> lines = tail.split('\n');
    const QList<QByteArray> section = lines.value(1).trimmed().split(' ');
    if (section.size() != 2 || section[0] != "0") return false;
    const int count = section[1].toInt();
    file.offsets.assign(static_cast<std::size_t>(count), 0);
    for (int n = 0; n < count; ++n) {
        const QByteArray entry = lines.value(2 + n).trimmed();
        // "0000000015 00000 n" gives 15. Free entries end in "f" and keep 0, as do entries past
        // the end of the text, which value() returns empty.
        if (entry.endsWith('n')) file.offsets[static_cast<std::size_t>(n)] = entry.left(10).toLongLong();
    }
    const QByteArray trailer = tail.mid(tail.indexOf("trailer"));
    file.size = last_match(trailer, QStringLiteral("/Size (\\d+)")).toInt();
    file.root = last_match(trailer, QStringLiteral("/Root (\\d+) 0 R")).toInt();
    const QByteArray info = last_match(trailer, QStringLiteral("(/Info \\d+ 0 R)"));
    const QByteArray id = last_match(trailer, QStringLiteral("(/ID\\s*\\[[^\\]]*\\])"));
    file.info = info + (id.isEmpty() ? QByteArray() : "\n" + id);
    return file.size > 0 && file.root > 0;
}

// The dictionary of a plain object ("<< ... >>"), empty for a stream or a missing object.
QByteArray dictionary_of(const ParsedFile& file, int number) {
    // A reference that was not found arrives here as 0 and yields an empty dictionary, so callers
    // can chain lookups without checking each one.
    if (number <= 0 || static_cast<std::size_t>(number) >= file.offsets.size()) return {};
    const qint64 at = file.offsets[static_cast<std::size_t>(number)];
    if (at <= 0) return {};
    const qsizetype end = file.bytes.indexOf("endobj", at);
    const QByteArray object = file.bytes.mid(at, end - at);
    if (end < 0 || object.contains("stream")) return {};
    const qsizetype open = object.indexOf("<<");
    const qsizetype close = object.lastIndexOf(">>");
    if (open < 0 || close < open) return {};
    // The result keeps both "<<" and the closing ">>"; the catalogue's rewriting relies on those
    // last two characters.
    return object.mid(open, close + 2 - open);
}

// Takes the /Kids of the top page node as the pages themselves, in order, so that a page number
// from 0 indexes the list. It is empty when the catalogue or the page node cannot be read.
QList<int> page_objects(const ParsedFile& file) {
    const QByteArray catalog = dictionary_of(file, file.root);
    const int pages = last_match(catalog, QStringLiteral("/Pages (\\d+) 0 R")).toInt();
    const QByteArray kids = last_match(dictionary_of(file, pages), QStringLiteral("/Kids\\s*\\[([^\\]]*)\\]"));
    QList<int> refs;
    const QRegularExpression ref(QStringLiteral("(\\d+) 0 R"));
    for (auto it = ref.globalMatch(QString::fromLatin1(kids)); it.hasNext();) refs.append(it.next().captured(1).toInt());
    return refs;
}

// A text string in UTF-16 with its byte-order mark, as hexadecimal.
QByteArray pdf_text(const QString& text) {
    QByteArray utf16 = "\xFE\xFF";
    // Goes by UTF-16 code units, high byte first, so a character outside the basic plane comes out
    // as its surrogate pair. "A" gives <FEFF0041>, and hexadecimal needs no escaping of
    // parentheses.
    for (const QChar c : text) {
        utf16.append(static_cast<char>(c.unicode() >> 8));
        utf16.append(static_cast<char>(c.unicode() & 0xFF));
    }
    return "<" + utf16.toHex().toUpper() + ">";
}

// The nulls leave the reader's horizontal position and zoom as they are. With page object 14 and a
// top of 700.5 this gives "[14 0 R /XYZ null 700.50 null]".
QByteArray destination(const QList<int>& pages, const PdfPlace& place) {
    return "[" + QByteArray::number(pages.value(place.page)) + " 0 R /XYZ null " +
           QByteArray::number(place.top, 'f', 2) + " null]";
}

struct OutlineNode {
    // Points into the caller's outline list, which must outlive the tree; null only for the root.
    const PdfOutlineEntry* entry = nullptr;
    int number = 0;
    std::vector<std::unique_ptr<OutlineNode>> children;
};

// The top entries are open, so that the chapters show; deeper ones are closed.
int visible_below(const OutlineNode& node, bool open) {
    if (!open) return 0;
    int count = 0;
    // Each child counts once, plus whatever shows below it. Two top entries, the first with three
    // children, give (1 + 3) + 1 = 5 at the root.
    for (const auto& child : node.children) count += 1 + visible_below(*child, child->entry->level <= 1);
    return count;
}

// Numbers the tree depth first and leaves next one past the last number used. It must run before
// write_nodes, whose /Next and /First name items that are written later.
void number_nodes(OutlineNode& node, int& next) {
    for (const auto& child : node.children) {
        child->number = next++;
        number_nodes(*child, next);
    }
}

void write_nodes(const OutlineNode& parent, const QList<int>& pages, QHash<int, QByteArray>& objects) {
    for (std::size_t i = 0; i < parent.children.size(); ++i) {
        const OutlineNode& node = *parent.children[i];
        const bool open = node.entry->level <= 1;
        QByteArray dict = "<<\n/Title " + pdf_text(node.entry->title) + "\n/Parent " +
                          QByteArray::number(parent.number) + " 0 R\n/Dest " +
                          destination(pages, node.entry->place) + "\n";
        if (i > 0) dict += "/Prev " + QByteArray::number(parent.children[i - 1]->number) + " 0 R\n";
        if (i + 1 < parent.children.size())
            dict += "/Next " + QByteArray::number(parent.children[i + 1]->number) + " 0 R\n";
        if (!node.children.empty()) {
            // A positive /Count marks an open item and a negative one a closed item, whose size is
            // what opening it would show: a closed item with three children gets -3.
            dict += "/First " + QByteArray::number(node.children.front()->number) + " 0 R\n/Last " +
                    QByteArray::number(node.children.back()->number) + " 0 R\n/Count " +
                    QByteArray::number(open ? visible_below(node, true) : -static_cast<int>(node.children.size())) + "\n";
        }
        objects.insert(node.number, dict + ">>");
        write_nodes(node, pages, objects);
    }
}

OutlineNode outline_tree(const QList<PdfOutlineEntry>& outline) {
    OutlineNode root;
    std::vector<OutlineNode*> open{&root};  // the chain of nodes a deeper entry can nest under
    std::vector<int> levels{0};
    for (const PdfOutlineEntry& entry : outline) {
        // Drops entries that are as deep or deeper, so the last one left is the parent. Levels 1,
        // 2, 2, 1 put both 2s under the first 1 and the last 1 under the root. The root's 0 ends
        // the loop, which requires entry levels of at least 1.
        while (levels.back() >= entry.level) {
            open.pop_back();
            levels.pop_back();
        }
        auto node = std::make_unique<OutlineNode>();
        node->entry = &entry;
        // Taken before the move; the node keeps its heap address even when the parent's vector
        // grows.
        OutlineNode* added = node.get();
        open.back()->children.push_back(std::move(node));
        open.push_back(added);
        levels.push_back(entry.level);
    }
    return root;
}

}  // namespace

// Does all parsing and matching before the file is opened for writing, so a failed check leaves it
// untouched.
bool add_outline_and_links(const QString& path, const QList<PdfOutlineEntry>& outline,
                           const QList<PdfLinkTarget>& links) {
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) return false;
    ParsedFile file;
    if (!parse(in.readAll(), file)) return false;
    in.close();
    const QList<int> pages = page_objects(file);
    if (pages.isEmpty()) return false;

    QHash<QByteArray, PdfPlace> targets;
    // When an address occurs twice, the later place replaces the earlier one.
    for (const PdfLinkTarget& link : links) targets.insert(link.address.toUtf8(), link.place);

    QHash<int, QByteArray> objects;
    // Link annotations whose address is one of ours become jumps to the heading's place.
    int resolved = 0;
    // Matches only addresses that begin with "#", so ordinary web links keep their annotations.
    const QRegularExpression uri(QStringLiteral("/URI\\s*\\((#[^)]*)\\)"));
    const QRegularExpression rect(QStringLiteral("/Rect\\s*\\[[^\\]]*\\]"));
    for (std::size_t n = 1; n < file.offsets.size(); ++n) {
        const QByteArray dict = dictionary_of(file, static_cast<int>(n));
        if (!dict.contains("/Subtype /Link")) continue;
        const QString text = QString::fromLatin1(dict);
        const QRegularExpressionMatch address = uri.match(text);
        if (!address.hasMatch()) continue;
        const auto target = targets.constFind(address.captured(1).toUtf8());
        if (target == targets.constEnd()) return false;
        // Reusing the number n keeps the page's reference to the annotation valid. Only the
        // rectangle is carried over; the web action is left out in favour of /Dest.
        objects.insert(static_cast<int>(n), "<<\n/Type /Annot\n/Subtype /Link\n" +
                                                rect.match(text).captured(0).toLatin1() +
                                                "\n/Border [0 0 0]\n/Dest " + destination(pages, *target) + "\n>>");
        ++resolved;
    }
    // More annotations than links are accepted, since several may share one address.
    if (resolved < links.size()) return false;  // every contents entry is a link

    OutlineNode root = outline_tree(outline);
    // /Size is one above the highest number in use: with 40, the outline root becomes object 40
    // and its first item 41.
    int next = file.size;
    root.number = next++;
    number_nodes(root, next);
    write_nodes(root, pages, objects);
    QByteArray root_dict = "<<\n/Type /Outlines\n";
    if (!root.children.empty()) {
        root_dict += "/First " + QByteArray::number(root.children.front()->number) + " 0 R\n/Last " +
                     QByteArray::number(root.children.back()->number) + " 0 R\n/Count " +
                     QByteArray::number(visible_below(root, true)) + "\n";
    }
    objects.insert(root.number, root_dict + ">>");

    QByteArray catalog = dictionary_of(file, file.root);
    // Removes the closing ">>" to add keys before it. The dictionary is not empty here, because
    // the pages were found through it.
    catalog.chop(2);
    catalog += "/Outlines " + QByteArray::number(root.number) + " 0 R\n/PageMode /UseOutlines\n>>";
    objects.insert(file.root, catalog);

    QByteArray update = file.bytes.endsWith('\n') ? QByteArray() : QByteArray("\n");
    QList<int> numbers = objects.keys();
    // The hash has no fixed order; sorting gives ascending numbers for both the objects and the
    // table.
    std::sort(numbers.begin(), numbers.end());
    QHash<int, qint64> offsets;
    for (const int n : numbers) {
        // Taken before the object is appended: the old file's length plus the update so far, which
        // is the object's position in the finished file.
        offsets.insert(n, file.bytes.size() + update.size());
        update += QByteArray::number(n) + " 0 obj\n" + objects.value(n) + "\nendobj\n";
    }
    const qint64 xref = file.bytes.size() + update.size();
    update += "xref\n";
    // Each object gets a subsection of its own, as the numbers have gaps. An entry must be exactly
    // 20 bytes, which the space before the line feed completes.
    for (const int n : numbers)
        update += QByteArray::number(n) + " 1\n" +
                  QByteArray::number(offsets.value(n)).rightJustified(10, '0') + " 00000 n \n";
    // Readers start from this last trailer, so it repeats the catalogue, /Info and /ID; next is
    // now one past the last new object.
    update += "trailer\n<<\n/Size " + QByteArray::number(next) + "\n/Root " + QByteArray::number(file.root) +
              " 0 R\n" + file.info + "\n/Prev " + QByteArray::number(file.previous_xref) + "\n>>\nstartxref\n" +
              QByteArray::number(xref) + "\n%%EOF\n";

    QFile out(path);
    // Appending keeps the old bytes in place, on which all offsets depend. The flush brings out
    // write errors still held back by buffering.
    return out.open(QIODevice::Append) && out.write(update) == update.size() && out.flush();
}
