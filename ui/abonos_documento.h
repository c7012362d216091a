// The payments applied to one document: every document that paid, applied or crossed it, with its date, the
// amount and the withholdings, and the paying document's own view on "F4: Consultar". One window for both
// ledgers: the receivables document's (Tfabonoscli) and the payables document's (Tfabonosprv) differ in their
// procedure, the paying types they open and whether F4 is a key or the button only.
// Example: the payments of NDP 000001 list CE 000001 of 116,500.00; "F4: Consultar" opens that payment.
#pragma once

#include <vector>

#include "ui/ventana.h"

class QLabel;
class QPushButton;
class QFrame;

namespace kv {
class ClientDataSet;
class Grilla;

class VentanaAbonosDocumento : public Ventana {
  Q_OBJECT
 public:
  struct Clase {
    const char* procedimiento;  // selectable, arguments (type, id)
    std::vector<int> tipos;     // paying types whose view "F4: Consultar" opens
    bool tecla_f4;              // F4 acts as the button too
  };
  VentanaAbonosDocumento(const Clase& clase, const char* nombre, QWidget* parent);

  ClientDataSet* CAbonos;
  Grilla* DBGridEh1;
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
  Clase clase_;
  QString tipo_, id_;
};

}  // namespace kv
