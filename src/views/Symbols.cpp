#include "views/Symbols.h"

const QHash<QString, char16_t> &Symbols::table()
{
    static const QHash<QString, char16_t> symbols = {
        {QStringLiteral("gearshape"), 0xe8b8},                // settings
        {QStringLiteral("eye"), 0xe8f4},                      // visibility
        {QStringLiteral("eye.slash"), 0xe8f5},                // visibility_off
        {QStringLiteral("arrow.clockwise"), 0xe5d5},          // refresh
        {QStringLiteral("chevron.up.chevron.down"), 0xe5d7},  // unfold_more
        {QStringLiteral("chevron.down"), 0xe5cf},             // expand_more
        {QStringLiteral("chevron.right"), 0xe5cc},            // chevron_right
        {QStringLiteral("chevron.left"), 0xe5cb},             // chevron_left
        {QStringLiteral("checkmark"), 0xe5ca},                // check
        {QStringLiteral("xmark"), 0xe5cd},                    // close
        {QStringLiteral("arrowtriangle.up.fill"), 0xe5c7},    // arrow_drop_up
        {QStringLiteral("arrowtriangle.down.fill"), 0xe5c5},  // arrow_drop_down
        {QStringLiteral("calendar"), 0xe916},                 // date_range
        {QStringLiteral("person.crop.circle"), 0xe853},       // account_circle
        {QStringLiteral("bell"), 0xe7f4},                     // notifications
        {QStringLiteral("square.grid.2x2"), 0xe871},          // dashboard
        {QStringLiteral("exclamationmark.triangle"), 0xe002}, // warning
        {QStringLiteral("power"), 0xe8ac},                    // power_settings_new
        {QStringLiteral("arrow.up.right.square"), 0xe89e},    // open_in_new
        {QStringLiteral("line.3.horizontal.decrease"), 0xe152}, // filter_list
        {QStringLiteral("checkmark.square.fill"), 0xe834},      // check_box
        {QStringLiteral("square"), 0xe835},                     // check_box_outline_blank
        {QStringLiteral("arrow.left.and.right"), 0xe8d4},       // swap_horiz
        {QStringLiteral("arrow.right.and.line.vertical.and.arrow.left"), 0xe915}, // compare_arrows
    };
    return symbols;
}

QString Symbols::glyph(const QString &name)
{
    const auto found = table().constFind(name);
    return found == table().constEnd() ? QString() : QString(QChar(*found));
}
