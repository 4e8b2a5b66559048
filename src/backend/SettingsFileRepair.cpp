#include "backend/SettingsFileRepair.h"

#include "backend/PrivateFiles.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QtEndian>
#include <algorithm>

namespace {

// Deeper than anything the app writes (a map of strings and numbers), far short of the stack.
constexpr int kMaxDepth = 16;

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct Line {
    qsizetype start = 0;
    qsizetype length = 0;
    qsizetype equals = -1; // within the file
};

// The next line as QSettings cuts it: quotes hold newlines, a backslash escapes one, a ';' at the start
// comments out the rest of the line.
bool nextLine(QByteArrayView data, qsizetype &pos, Line &line)
{
    const qsizetype size = data.size();
    bool inQuotes = false;
    line.equals = -1;
    qsizetype start = pos;
    while (start < size && isSpace(data[start]))
        ++start;
    qsizetype i = start;
    while (i < size) {
        const char c = data[i++];
        if (c == '=') {
            if (!inQuotes && line.equals == -1) line.equals = i - 1;
        } else if (c == '\n' || c == '\r') {
            if (i == start + 1) {
                ++start;
            } else if (!inQuotes) {
                --i;
                break;
            }
        } else if (c == '\\') {
            if (i < size) {
                const char escaped = data[i++];
                if (i < size) {
                    const char next = data[i];
                    if ((escaped == '\n' && next == '\r') || (escaped == '\r' && next == '\n')) ++i;
                }
            }
        } else if (c == '"') {
            inQuotes = !inQuotes;
        } else if (c == ';') {
            if (i == start + 1) {
                while (i < size && data[i] != '\n' && data[i] != '\r')
                    ++i;
                while (i < size && isSpace(data[i]))
                    ++i;
                start = i;
            } else if (!inQuotes) {
                --i;
                break;
            }
        }
    }
    pos = i;
    line.start = start;
    line.length = i - start;
    return line.length > 0;
}

// A value's strings as QSettings unescapes them: one, or each item of a list that a comma outside
// quotes makes. Trailing spaces are kept; they only lengthen what is checked.
QStringList unescaped(QByteArrayView value)
{
    static constexpr char kEscapes[][2] = {{'a', '\a'}, {'b', '\b'},  {'f', '\f'}, {'n', '\n'},
                                           {'r', '\r'}, {'t', '\t'},  {'v', '\v'}, {'"', '"'},
                                           {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
    QStringList items;
    QString item;
    QStringDecoder fromUtf8(QStringDecoder::Utf8);
    bool inQuotes = false;
    qsizetype i = 0;
    const qsizetype size = value.size();
    const auto skipSpaces = [&] {
        while (i < size && (value[i] == ' ' || value[i] == '\t'))
            ++i;
    };
    // Digits after "\x" or "\<octal>", as many as follow, wrapping at 16 bits as Qt's do.
    const auto number = [&](int base, char16_t first) {
        char16_t code = first;
        for (int digit; i < size && (digit = hexValue(value[i])) >= 0 && digit < base; ++i)
            code = char16_t(code * base + digit);
        item += QChar(code);
    };

    skipSpaces();
    while (i < size) {
        const char c = value[i];
        if (c == '\\') {
            if (++i >= size) break;
            const char escaped = value[i++];
            const auto known = std::find_if(std::begin(kEscapes), std::end(kEscapes),
                                            [escaped](const char *pair) { return pair[0] == escaped; });
            if (known != std::end(kEscapes)) {
                item += QLatin1Char((*known)[1]);
            } else if (escaped == 'x') {
                if (i < size && hexValue(value[i]) >= 0) number(16, 0);
            } else if (escaped >= '0' && escaped <= '7') {
                number(8, char16_t(escaped - '0'));
            } else if (escaped == '\n' || escaped == '\r') {
                if (i < size && (value[i] == '\n' || value[i] == '\r') && value[i] != escaped) ++i;
            }
        } else if (c == '"') {
            ++i;
            inQuotes = !inQuotes;
            if (!inQuotes) skipSpaces();
        } else if (c == ',' && !inQuotes) {
            items.append(item);
            item.clear();
            ++i;
            skipSpaces();
        } else {
            qsizetype end = i + 1;
            while (end < size && value[end] != '\\' && value[end] != '"' && value[end] != ',')
                ++end;
            item += fromUtf8(value.sliced(i, end - i));
            i = end;
        }
    }
    items.append(item);
    return items;
}

// Walks a QDataStream as QVariant's reader would, refusing any count or length the bytes left cannot
// hold, any depth past kMaxDepth, and any type the app does not write.
class VariantWalk {
public:
    VariantWalk(QByteArrayView bytes, bool nullFlag) : m_bytes(bytes), m_nullFlag(nullFlag) {}

    bool variant(int depth)
    {
        quint32 type = 0;
        if (depth > kMaxDepth || !number(type)) return false;
        if (m_nullFlag && !skip(1)) return false;
        switch (type) {
        case 0: // an invalid value still carries a string
        case 10:
            return string();
        case 1:
            return skip(1);
        case 2:
        case 3:
            return skip(4);
        case 4:
        case 5:
        case 6:
            return skip(8);
        case 7:
            return skip(2);
        case 8:  // map
        case 28: // hash
            return items(8, [&] { return string() && variant(depth + 1); });
        case 9:
            return items(4, [&] { return variant(depth + 1); });
        case 11:
            return items(4, [&] { return string(); });
        case 12:
            return bytes(false);
        default:
            return false;
        }
    }

private:
    qsizetype left() const { return m_bytes.size() - m_pos; }

    bool skip(qsizetype count)
    {
        if (count > left()) return false;
        m_pos += count;
        return true;
    }

    bool number(quint32 &value)
    {
        if (left() < 4) return false;
        value = qFromBigEndian<quint32>(m_bytes.data() + m_pos);
        m_pos += 4;
        return true;
    }

    bool bytes(bool even)
    {
        quint32 length = 0;
        if (!number(length)) return false;
        if (length == 0xffffffff) return true;
        if (even && length % 2) return false;
        return skip(length);
    }

    bool string() { return bytes(true); }

    // A count of items, each at least `least` bytes long.
    template <typename Item> bool items(qsizetype least, Item item)
    {
        quint32 count = 0;
        if (!number(count) || count > left() / least) return false;
        for (quint32 n = 0; n < count; ++n)
            if (!item()) return false;
        return true;
    }

    QByteArrayView m_bytes;
    bool m_nullFlag;
    qsizetype m_pos = 0;
};

// Whether QSettings can read `item` without harm: only "@Variant(" and "@DateTime(" reach QDataStream.
bool safeItem(const QString &item)
{
    if (!item.startsWith(u'@')) return true;
    const bool dateTime = item.startsWith(QLatin1String("@DateTime("));
    if (!dateTime && !item.startsWith(QLatin1String("@Variant("))) return true;
    const QByteArray bytes = QStringView(item).sliced(dateTime ? 10 : 9).toLatin1();
    return VariantWalk(bytes, dateTime).variant(0);
}

} // namespace

SettingsFileRepair::Checked SettingsFileRepair::check(QByteArrayView text)
{
    Checked checked;
    const qsizetype bom = text.startsWith("\xef\xbb\xbf") ? 3 : 0;
    const QByteArrayView data = text.sliced(bom);
    qsizetype pos = 0;
    qsizetype kept = 0; // within `data`: how far it is copied into `checked.text`
    Line line;
    checked.text.reserve(text.size());
    checked.text.append(text.first(bom));
    while (nextLine(data, pos, line)) {
        if (data[line.start] == '[' || line.equals < 0) continue;
        const QStringList items =
            unescaped(data.sliced(line.equals + 1, line.start + line.length - line.equals - 1));
        if (std::all_of(items.begin(), items.end(), safeItem)) continue;
        checked.dropped.append(
            QString::fromUtf8(data.sliced(line.start, line.equals - line.start).trimmed()));
        checked.text.append(data.sliced(kept, line.start - kept));
        kept = line.start + line.length;
    }
    if (checked.dropped.isEmpty()) return {QByteArray(text.data(), text.size()), {}};
    checked.text.append(data.sliced(kept));
    return checked;
}

SettingsFileRepair::Outcome SettingsFileRepair::repair(const QString &path, bool keepOriginal)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return Outcome::Clean; // nothing QSettings could read either
    const QByteArray text = file.readAll();
    file.close();
    const Checked checked = check(text);
    if (checked.dropped.isEmpty()) return Outcome::Clean;

    const QString aside = path + QStringLiteral(".damaged");
    if (keepOriginal) {
        QFile::remove(aside);
        // Without the copy the file is still repaired: its unsafe values cannot be read either way,
        // and left in place they stop every launch.
        if (!QFile::copy(path, aside) || !PrivateFiles::makePrivate(aside)) {
            qWarning("Cannot keep the damaged settings file as %s", qPrintable(aside));
            keepOriginal = false;
        }
    }
    QSaveFile cleaned(path);
    if (!cleaned.open(QIODevice::WriteOnly) || cleaned.write(checked.text) != checked.text.size() ||
        !cleaned.commit()) {
        qWarning("Cannot rewrite the damaged settings file %s", qPrintable(path));
        return Outcome::Failed;
    }
    qWarning("Settings file %s held values that cannot be read (%s); they were left out%s", qPrintable(path),
             qPrintable(checked.dropped.join(QStringLiteral(", "))),
             keepOriginal ? qPrintable(QStringLiteral(", and the file as it was is kept as %1").arg(aside))
                          : "");
    return Outcome::Repaired;
}
