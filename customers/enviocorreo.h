// The e-mail window (Tfenviocorreo) through which any window writes to a third party from the logged-in user's own
// mail account; each mail sent is one CRM event of the third party.
// Example: for 800123456 its addresses of CORREOS_TERCERO are offered in To and CC, with the proposed subject.
#pragma once

#include <QVariant>

#include "ui/ventana.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

class Tfenviocorreo : public kv::Dialogo {
  Q_OBJECT
  Q_PROPERTY(QString Asunto READ asunto WRITE set_asunto)
  Q_PROPERTY(QString Body READ cuerpo WRITE set_cuerpo)
  Q_PROPERTY(QVariant Asesor READ asesor WRITE set_asesor)
 public:
  explicit Tfenviocorreo(QWidget* parent = nullptr);

  QComboBox* Para;
  QComboBox* cc;
  QLineEdit* Asunto;
  QLineEdit* Adjunto;
  QLineEdit* Adjunto2;
  QLineEdit* Adjunto3;
  QToolButton* BAdjunto;
  QToolButton* BAdjunto2;
  QToolButton* BAdjunto3;
  QPlainTextEdit* Body;
  QGroupBox* GStatus;
  QPlainTextEdit* StatusMemo;
  QPushButton* btnSendMail;

  // False (told) when the user has no complete mail account: the window is not shown.
  bool FormCreate();
  // Sends; true when the mail left (the window then closes and the CRM row is written).
  bool btnSendMailClick();
  void SMTPStatus(const QString& texto);

  QString asunto() const;
  void set_asunto(const QString& t);
  QString cuerpo() const;
  void set_cuerpo(const QString& t);
  QVariant asesor() const { return asesor_; }
  void set_asesor(const QVariant& a) { asesor_ = a; }
  QString nit() const { return nit_; }

  // The body as sent: the typed lines, two empty lines, the rule and the maker's footer.
  static QString cuerpo_con_pie(const QString& cuerpo);

 private:
  void elegir_adjunto(QLineEdit* campo);

  QString nit_;
  QVariant asesor_;
  QString servidor_, usuario_, clave_, remitente_;
  int puerto_ = 25;
};
