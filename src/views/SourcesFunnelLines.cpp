/*
 * Brings the model from its present rows to a new list with the fewest disturbances to rows that
 * stay. update() reduces both lists to their keys, has edits() turn the difference into removes,
 * inserts and moves, and replays these on m_lines inside the matching begin and end calls. Only
 * then, with both lists in the same key order, does it compare contents and report changed roles.
 * setFractions() skips all that and touches the fractions alone, so it suits rows that stay in
 * place.
 */
#include "views/SourcesFunnelLines.h"

#include <QSet>

// Replays each step on a working copy, so positions refer to the list as the earlier steps left
// it. From a b c d to c a e d: remove 1 row at 1, move 1 row from 1 to 0, insert 1 row at 2.
QList<SourcesFunnelLines::Edit> SourcesFunnelLines::edits(const QStringList &from, const QStringList &to)
{
    QList<Edit> out;
    QStringList current = from;
    const QSet<QString> wanted(to.cbegin(), to.cend());
    // From the back, so that each range's position is still the old one.
    for (qsizetype i = current.size() - 1; i >= 0;) {
        if (wanted.contains(current[i])) {
            --i;
            continue;
        }
        const qsizetype last = i;
        while (i >= 0 && !wanted.contains(current[i]))
            --i;
        // The inner loop stops on the row before the run, hence i + 1: dropping b and c from a b c
        // d ends with i = 0 and last = 2, so 2 rows go at 1.
        out.append({Edit::Remove, int(i + 1), int(last - i)});
        current.remove(i + 1, last - i);
    }
    // Taken after the removals, so it holds just the surviving keys; a key of the new list that is
    // not in it must be inserted.
    const QSet<QString> kept(current.cbegin(), current.cend());
    for (qsizetype i = 0; i < to.size();) {
        if (i < current.size() && current[i] == to[i]) {
            ++i;
            continue;
        }
        if (!kept.contains(to[i])) {
            const qsizetype first = i;
            while (i < to.size() && !kept.contains(to[i]))
                ++i;
            out.append({Edit::Insert, int(first), int(i - first)});
            for (qsizetype at = first; at < i; ++at)
                current.insert(at, to[at]);
            continue;
        }
        // A kept row that now comes earlier: bring it here with the rows that still follow it.
        const qsizetype from = current.indexOf(to[i], i + 1);
        // The search above finds the key because keys are unique and the rows before i already
        // match the new list. It therefore lies after i, and blocks only ever move towards the
        // front.
        qsizetype count = 1;
        while (from + count < current.size() && i + count < to.size() &&
               current[from + count] == to[i + count])
            ++count;
        out.append({Edit::Move, int(from), int(count), int(i)});
        const QStringList block = current.mid(from, count);
        current.remove(from, count);
        for (qsizetype at = 0; at < count; ++at)
            current.insert(i + at, block[at]);
        i += count;
    }
    return out;
}

int SourcesFunnelLines::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_lines.size());
}

QVariant SourcesFunnelLines::data(const QModelIndex &index, int role) const
{
    // Turns away invalid indexes, rows out of range and indexes of other models, so at() below
    // stays within the list.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const Line &line = m_lines.at(index.row());
    switch (role) {
    case LineRole:
        return line.line;
    case FractionRole:
        return line.fraction;
    default:
        return {};
    }
}

QHash<int, QByteArray> SourcesFunnelLines::roleNames() const
{
    return {{LineRole, "line"}, {FractionRole, "fraction"}};
}

void SourcesFunnelLines::update(const QList<Line> &lines)
{
    QStringList from;
    from.reserve(m_lines.size());
    for (const Line &line : std::as_const(m_lines))
        from.append(line.key);
    QStringList to;
    to.reserve(lines.size());
    for (const Line &line : lines)
        to.append(line.key);

    if (from != to) {
        for (const Edit &edit : edits(from, to)) {
            switch (edit.kind) {
            case Edit::Remove:
                // Qt takes the last row inclusively, hence the -1: 2 rows at 1 are rows 1 to 2.
                beginRemoveRows({}, edit.at, edit.at + edit.count - 1);
                m_lines.remove(edit.at, edit.count);
                endRemoveRows();
                break;
            case Edit::Insert:
                beginInsertRows({}, edit.at, edit.at + edit.count - 1);
                m_lines.insert(edit.at, edit.count, {});
                // Rows above are already in their final order here, so the position is also the
                // right index into the new list.
                std::copy(lines.cbegin() + edit.at, lines.cbegin() + edit.at + edit.count,
                          m_lines.begin() + edit.at);
                endInsertRows();
                break;
            case Edit::Move: {
                // The target lies before the block, so taking the block out does not shift it, and
                // the same number serves Qt and the insert below.
                beginMoveRows({}, edit.at, edit.at + edit.count - 1, {}, edit.to);
                const QList<Line> block = m_lines.mid(edit.at, edit.count);
                m_lines.remove(edit.at, edit.count);
                m_lines.insert(edit.to, edit.count, {});
                std::copy(block.cbegin(), block.cend(), m_lines.begin() + edit.to);
                endMoveRows();
                break;
            }
            }
        }
    }

    // Runs of rows that changed the same roles go out together.
    qsizetype first = 0;
    QList<int> runRoles;
    // Goes one past the last row, where the roles are empty, to send out a run that reaches the
    // end. If rows 1 and 2 changed their line and row 3 both roles, the signals cover 1 to 2 and 3
    // to 3.
    for (qsizetype row = 0; row <= m_lines.size(); ++row) {
        QList<int> roles;
        if (row < m_lines.size()) {
            Line &mine = m_lines[row];
            const Line &fresh = lines.at(row);
            if (mine.line != fresh.line) roles.append(LineRole);
            if (mine.fraction != fresh.fraction) roles.append(FractionRole);
            // Stored before the run is announced, so a view that reads back on the signal gets the
            // new values. Rows just inserted already equal theirs and are not announced.
            mine = fresh;
        }
        if (roles == runRoles) continue;
        if (!runRoles.isEmpty()) changed(runRoles, first, row - 1);
        first = row;
        runRoles = roles;
    }
}

void SourcesFunnelLines::setFractions(const QHash<QString, double> &byKey)
{
    qsizetype first = -1;
    for (qsizetype row = 0; row <= m_lines.size(); ++row) {
        bool moved = false;
        if (row < m_lines.size()) {
            // A key without an entry counts as fully grown, so a row that has dropped out of the
            // map snaps to 1.
            const double fraction = byKey.value(m_lines[row].key, 1);
            moved = fraction != m_lines[row].fraction;
            m_lines[row].fraction = fraction;
        }
        if (moved && first < 0) first = row;
        if (!moved && first >= 0) {
            changed({FractionRole}, first, row - 1);
            first = -1;
        }
    }
}

void SourcesFunnelLines::changed(const QList<int> &roles, qsizetype first, qsizetype last)
{
    emit dataChanged(index(int(first)), index(int(last)), roles);
}
