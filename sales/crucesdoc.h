// The cross-references of one document (Tfcrucesdoc): the documents made from it or that it came from, and its
// lines' quantities still pending towards a kind of destination; F4 opens the crossed document.
// Example: from the invoice search on a sales invoice, the customer order it came from ("ORIGEN").
#pragma once

#include <QDate>
#include <functional>
#include <vector>

#include "data/decimal.h"
#include "ui/ventana.h"

class QComboBox;
class QFrame;
class QGroupBox;
class QPushButton;

namespace kv {
class ClientDataSet;
class Grilla;
}  // namespace kv

class Tfcrucesdoc : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfcrucesdoc(QWidget* parent = nullptr);

  kv::ClientDataSet* CCrucesdoc;
  kv::ClientDataSet* CTipodoc;
  kv::ClientDataSet* CFaltadoc;
  QGroupBox* GCruces;      // "Cruces actuales "
  QGroupBox* GPendientes;  // "Pendientes "
  kv::Grilla* DBGridEh1;   // crossings
  kv::Grilla* DBGridEh2;   // pending items
  QComboBox* LoDocum;
  QPushButton* SBSelec;
  QPushButton* SBCorreo;
  QPushButton* SBSalir;
  QFrame* Panel1;  // the buttons "F4:Consultar" to "Esc:Salir"

  // Takes the subject from Tfdm.tipo_doc and Tfdm.id_doc (and clears them), reads its crossings and the pending
  // items towards the first destination type.
  void FormCreate();
  const QString& tipo_doc() const { return tipo_; }
  const QString& id_doc() const { return id_; }
  // Destination types offered for the subject, in long-name order, and the one the pending list was read for.
  const std::vector<int>& tipos_destino() const { return destinos_; }
  int tipo_destino() const { return destino_; }

  void SBSelecClick();
  void LoDocumChange();
  void SBCorreoClick();
  // The pending value: sum of CANT x PRUNIT over the pending rows.
  kv::Decimal SumTotal() const;
  // The e-mail of the pending items ("PENDIENTES POR ENTREGAR ...").
  QString asunto_correo() const;
  QString cuerpo_correo() const;

  // Today, replaceable by tests.
  std::function<QDate()> hoy = [] { return QDate::currentDate(); };

 protected:
  void FormClose() override;

 private:
  void leer_faltantes(int destino);
  QString tipo_, id_;
  std::vector<int> destinos_;
  int destino_ = 0;
};

// The destination types offered for a subject document type (before ordering by long name).
std::vector<int> destinos_cruce(int tipo);
