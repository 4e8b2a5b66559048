#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class Store;

// The ad-account controls: the popover list (or, with `picker`, the settings' checkboxes) and the
// island button's dot and tooltip.
class AccountsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool picker READ picker WRITE setPicker NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool dot READ dot NOTIFY changed)
    Q_PROPERTY(QString label READ label NOTIFY changed)
    Q_PROPERTY(QString accessibleName READ accessibleName NOTIFY changed)

public:
    explicit AccountsModel(QObject *parent = nullptr);
    explicit AccountsModel(Store &store, QObject *parent = nullptr);

    bool picker() const { return m_picker; }
    void setPicker(bool picker);
    QVariantList rows() const;
    bool dot() const;
    QString label() const;
    QString accessibleName() const;

    // An empty id stands for "all accounts".
    Q_INVOKABLE void toggleAccount(const QString &accountId);
    Q_INVOKABLE void togglePlatform(const QString &platformId);

signals:
    void changed();

private:
    Store &m_store;
    bool m_picker = false;
};
