// The payments of one receivables document: every receipt, advance, credit note or other document applied to
// it, with the amount and the withholdings of each, and the applied document's own view on "F4: Consultar".
// Example: the cashier asks for the payments of invoice FV 00000015 and sees receipt RC 000003 of 20,000.00.
#pragma once

#include "ui/ventana.h"

class QLabel;
class QPushButton;
class QFrame;

namespace kv {
class ClientDataSet;
class Grilla;
}  // namespace kv

class Tfabonoscli : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfabonoscli(QWidget* parent = nullptr);

  kv::ClientDataSet* CAbonos;
  kv::Grilla* DBGridEh1;
  QLabel* SumAbono;
  QLabel* SumRetes;
  QPushButton* SBConsultar;
  QPushButton* SBSalir;
  QFrame* Panel1;

  // Takes the document from Tfdm.tipo_doc and Tfdm.id_doc (and clears them) and reads its payments.
  void FormCreate();
  const QString& tipo_doc() const { return tipo_; }
  const QString& id_doc() const { return id_; }

  void SBConsultarClick();

 protected:
  void FormClose() override;

 private:
  void sumar();
  QString tipo_, id_;
};
