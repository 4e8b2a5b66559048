/*
 * Registers the statically linked Marlowfin_ViewsPlugin with Qt at program start.
 */
#include <QtPlugin>
Q_IMPORT_PLUGIN(Marlowfin_ViewsPlugin)
