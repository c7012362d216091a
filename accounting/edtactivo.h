// "Consultar Activo" (Tfedtactivo): an existing asset shown and changed, with its current value in both books, its
// cost-centre split and the doors to its value revision and documents.
// Example: COMP-001 in December 2026 shows its original value less the runs of each book up to the 31st.
#pragma once

#include "accounting/ficha_activo.h"

class QGroupBox;

namespace kv {
class GrillaEdicion;
}

class Tfedtactivo : public VentanaActivo {
  Q_OBJECT
 public:
  explicit Tfedtactivo(QWidget* parent = nullptr);

  kv::ClientDataSet* TActivocent;
  QGroupBox* GCentros;  // "Centros por activo"
  kv::GrillaEdicion* DBGrid1;
  QPushButton* SBGrabacent;
  QPushButton* SBCancelacent;
  QPushButton* SBCentros;
  QPushButton* SBValor;
  QPushButton* SBDocumentos;

  void FormCreate();
  const QString& codigo() const { return codigo_; }
  int contador_centros() const { return contador_; }

  void SBCentrosClick();
  void SBGrabacentClick();
  void SBCancelacentClick();
  void SBValorClick();
  void SBDocumentosClick();

 protected:
  void FormClose() override;

 private:
  QString codigo_;
  int contador_ = 0;
};
