/*
 * Declares the QML type behind the template popover. All its properties share one changed signal,
 * so any change has QML read them all again. It holds only the query and the locale, and takes the
 * rest from a Store.
 */
#pragma once

#include <QLocale>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class Store;

// The dashboard-template popover: search, the rows, the sync switch, and the island button's tooltip.
class TemplatesModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY changed)
    Q_PROPERTY(bool showsSearch READ showsSearch NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool hasSync READ hasSync NOTIFY changed)
    Q_PROPERTY(bool syncEnabled READ syncEnabled NOTIFY changed)
    Q_PROPERTY(QString syncDetail READ syncDetail NOTIFY changed)
    Q_PROPERTY(QString toolTip READ toolTip NOTIFY changed)

public:
    explicit TemplatesModel(QObject *parent = nullptr);
    TemplatesModel(Store &store, const QLocale &locale, QObject *parent = nullptr);

    QString query() const { return m_query; }
    void setQuery(const QString &query);
    bool showsSearch() const;
    QVariantList rows() const;
    bool hasSync() const;
    bool syncEnabled() const;
    QString syncDetail() const;
    QString toolTip() const;

    // Takes the id of a template row; section rows carry an empty one.
    Q_INVOKABLE void select(const QString &templateId);
    Q_INVOKABLE void setSync(bool enabled);

signals:
    void changed();

private:
    // Held by reference, so the Store must outlive the model.
    Store &m_store;
    QLocale m_locale;
    // Empty at first, which lists all templates and the Web row.
    QString m_query;
};
