#pragma once

#include "db/Customers.h"
#include "os/MailSettings.h"

#include <QDialog>
#include <QList>

#include <optional>

class Database;
class Dialogs;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QSpinBox;
class QTabWidget;

// 邮件设置: the SMTP account with presets for the providers small shops use, the password (kept
// in the keyring by whoever opened the dialog), 发送测试邮件, and the reminder steps with their
// templates, previewed with a real customer before they are saved.
class MailSettingsDialog : public QDialog {
    Q_OBJECT

public:
    MailSettingsDialog(QWidget* parent, Database& database, Dialogs& dialogs,
                       const MailSettings& settings, const QString& password, const QDate& today);

    // What the controls say now, the steps as edited.
    MailSettings settings() const;
    QString password() const;

    // Presets: the name shown, then server, port and encryption.
    struct Preset {
        QString name;
        QString server;
        int port;
        MailSettings::Encryption encryption;
        QString hint;
    };
    static const QList<Preset>& presets();

    void sendTestMail();
    void showPreview();
    void accept() override;

private:
    void buildAccountPage(QWidget* page, const MailSettings& settings, const QString& password);
    void buildStepsPage(QWidget* page);
    void applyPreset(int index);
    void showStep(int row);
    void keepEditedStep();
    void addStep();
    void removeStep();
    // Why the settings cannot be saved, or empty.
    QString problem() const;

    Database& m_database;
    Dialogs& m_dialogs;
    QDate m_today;
    QList<MailSettings::Step> m_steps;
    int m_shownStep = -1;
    QList<CustomerRecord> m_previewCustomers;

    QTabWidget* m_tabs = nullptr;
    QComboBox* m_preset = nullptr;
    QLineEdit* m_server = nullptr;
    QSpinBox* m_port = nullptr;
    QComboBox* m_encryption = nullptr;
    QLineEdit* m_account = nullptr;
    QLineEdit* m_password = nullptr;
    QLabel* m_hint = nullptr;
    QLineEdit* m_senderName = nullptr;
    QLineEdit* m_senderAddress = nullptr;
    QLineEdit* m_replyTo = nullptr;
    QLineEdit* m_shopName = nullptr;
    QLineEdit* m_contact = nullptr;
    QCheckBox* m_unverified = nullptr;
    QCheckBox* m_automatic = nullptr;
    QListWidget* m_stepList = nullptr;
    QSpinBox* m_newStepDays = nullptr;
    QLineEdit* m_subject = nullptr;
    QPlainTextEdit* m_body = nullptr;
    QComboBox* m_previewCustomer = nullptr;
    QPlainTextEdit* m_preview = nullptr;
    MailSettings m_loaded;
};
