/*
 * Turns the symbol names used by the views into characters of the icon font. glyph() looks a name
 * up in the table and wraps its code point in a string, which shows as the intended icon only when
 * drawn in fontFamily(). The table is built once, at first use, and is constant afterwards, so
 * lookups share it without copying.
 */
#include "views/Symbols.h"

// Returns the one shared hash by reference. It lives until the program ends, so callers may hold
// on to the reference.
const QHash<QString, char16_t> &Symbols::table()
{
    // Names must match in full, case and dots included: "eye.slash" is an entry of its own, not a
    // variant of "eye". Several names may share a glyph, as "megaphone" and "megaphone.fill" do
    // where no separate filled icon is listed. A name listed twice would keep the later value.
    // Each code point must fit one UTF-16 unit; those here lie in the private use area, between
    // 0xe000 and 0xf8ff, and one above 0xffff would need a wider value type and a different
    // conversion in glyph().
    static const QHash<QString, char16_t> symbols = {
        {QStringLiteral("gearshape"), 0xe8b8},                  // settings
        {QStringLiteral("eye"), 0xe8f4},                        // visibility
        {QStringLiteral("eye.slash"), 0xe8f5},                  // visibility_off
        {QStringLiteral("arrow.clockwise"), 0xe5d5},            // refresh
        {QStringLiteral("chevron.up.chevron.down"), 0xe5d7},    // unfold_more
        {QStringLiteral("chevron.down"), 0xe5cf},               // expand_more
        {QStringLiteral("chevron.right"), 0xe5cc},              // chevron_right
        {QStringLiteral("chevron.left"), 0xe5cb},               // chevron_left
        {QStringLiteral("checkmark"), 0xe5ca},                  // check
        {QStringLiteral("xmark"), 0xe5cd},                      // close
        {QStringLiteral("arrowtriangle.up.fill"), 0xe5c7},      // arrow_drop_up
        {QStringLiteral("arrowtriangle.down.fill"), 0xe5c5},    // arrow_drop_down
        {QStringLiteral("calendar"), 0xe916},                   // date_range
        {QStringLiteral("person.crop.circle"), 0xe853},         // account_circle
        {QStringLiteral("bell"), 0xe7f4},                       // notifications
        {QStringLiteral("menubar.rectangle"), 0xe069},          // web_asset
        {QStringLiteral("chart.bar"), 0xe26b},                  // bar_chart
        {QStringLiteral("square.grid.2x2"), 0xe871},            // dashboard
        {QStringLiteral("exclamationmark.triangle"), 0xe002},   // warning
        {QStringLiteral("power"), 0xe8ac},                      // power_settings_new
        {QStringLiteral("arrow.up.right.square"), 0xe89e},      // open_in_new
        {QStringLiteral("line.3.horizontal.decrease"), 0xe152}, // filter_list
        {QStringLiteral("checkmark.square.fill"), 0xe834},      // check_box
        {QStringLiteral("square"), 0xe835},                     // check_box_outline_blank
        // Field pickers
        {QStringLiteral("xmark.circle.fill"), 0xe5c9},   // cancel
        {QStringLiteral("slider.horizontal.3"), 0xe429}, // tune
        {QStringLiteral("rectangle.split.3x1"), 0xe8ec}, // view_column
        {QStringLiteral("chart.xyaxis.line"), 0xe6e1},   // show_chart
        {QStringLiteral("chart.bar.fill"), 0xe26b},      // bar_chart
        // Sources, by channel
        {QStringLiteral("megaphone"), 0xef49},                          // campaign
        {QStringLiteral("megaphone.fill"), 0xef49},                     // campaign
        {QStringLiteral("sparkles"), 0xe65f},                           // auto_awesome
        {QStringLiteral("magnifyingglass"), 0xe8b6},                    // search
        {QStringLiteral("person.2"), 0xe7fc},                           // people_outline
        {QStringLiteral("person.2.fill"), 0xe7fb},                      // people
        {QStringLiteral("person.crop.circle.badge.checkmark"), 0xe174}, // how_to_reg
        {QStringLiteral("percent"), 0xeb58},                            // percent
        {QStringLiteral("envelope"), 0xe0e1},                           // mail_outline
        {QStringLiteral("envelope.fill"), 0xe158},                      // mail
        {QStringLiteral("link"), 0xe157},                               // link
        {QStringLiteral("cursorarrow.click"), 0xe762},                  // ads_click
        {QStringLiteral("cursorarrow.rays"), 0xe762},                   // ads_click
        {QStringLiteral("globe"), 0xe894},                              // language
        {QStringLiteral("cylinder.split.1x2"), 0xe1db},                 // storage
        {QStringLiteral("tray.full.fill"), 0xe156},                     // inbox
        {QStringLiteral("questionmark.circle"), 0xe8fd},                // help_outline
        {QStringLiteral("leaf"), 0xea35},                               // eco
        {QStringLiteral("leaf.fill"), 0xea35},                          // eco
        {QStringLiteral("f.square.fill"), 0xf234},                      // facebook
        {QStringLiteral("g.circle.fill"), 0xf010},                      // g_mobiledata
        {QStringLiteral("t.square.fill"), 0xea7e},                      // tiktok
        {QStringLiteral("r.circle.fill"), 0xeaa0},                      // reddit
        // Sources funnel table
        {QStringLiteral("arrow.left.and.right"), 0xe8d4},                         // swap_horiz
        {QStringLiteral("arrow.right.and.line.vertical.and.arrow.left"), 0xe915}, // compare_arrows
    };
    return symbols;
}

QString Symbols::glyph(const QString &name)
{
    // Both this lookup and the end test below must use the same hash object, as iterators of
    // different containers can't be compared. table() ensures that by returning the same static
    // each time.
    const auto found = table().constFind(name);
    // "eye" gives a string of length 1 holding 0xe8f4. A near miss such as "xmark.circle" gives an
    // empty string, although "xmark" and "xmark.circle.fill" are listed, so a misspelt name shows
    // up as a missing icon and not as an error.
    return found == table().constEnd() ? QString() : QString(QChar(*found));
}
