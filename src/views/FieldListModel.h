#pragma once

#include <QLocale>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// A field picker's list: the search, and the rows the sections give for it.
class FieldListModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    Q_PROPERTY(QVariantList sections READ sections WRITE setSections NOTIFY changed)
    Q_PROPERTY(QStringList selected READ selected WRITE setSelected NOTIFY changed)
    Q_PROPERTY(int limit READ limit WRITE setLimit NOTIFY changed) // 0: none
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY changed)
    Q_PROPERTY(QString placeholder READ placeholder NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool nothingMatches READ nothingMatches NOTIFY changed)
    Q_PROPERTY(QString nothingMatchesText READ nothingMatchesText CONSTANT)

public:
    explicit FieldListModel(QObject *parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QVariantList sections() const { return m_sections; }
    void setSections(const QVariantList &sections);
    QStringList selected() const { return m_selected; }
    void setSelected(const QStringList &selected);
    int limit() const { return m_limit; }
    void setLimit(int limit);
    QString query() const { return m_query; }
    void setQuery(const QString &query);

    QString placeholder() const;
    QVariantList rows() const;
    bool nothingMatches() const;
    QString nothingMatchesText() const;

signals:
    void changed();

private:
    template <typename T> void assign(T &field, const T &value);

    QLocale m_locale;
    QString m_title;
    QVariantList m_sections;
    QStringList m_selected;
    int m_limit = 0;
    QString m_query;
};
