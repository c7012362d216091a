// The collectors' notes on a customer: the list of one customer's notes (Tfbuscnotas), a new note (Tfnotascliente)
// and the edit of one stored note (Tfmodnotacliente).
// Example: F9 on invoice FV 00000301 of the statement opens a note of kind 3 with "FV00000301".
#pragma once

#include "ui/ventana.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace kv {
class ClientDataSet;
class Grilla;
}  // namespace kv

class Tfbuscnotas : public kv::Ventana {
  Q_OBJECT
 public:
  explicit Tfbuscnotas(QWidget* parent = nullptr);
  kv::ClientDataSet* CNotas;
  kv::Grilla* DBGrid1;
  QPushButton* SBAnular;
  QPushButton* SBModificar;
  QPushButton* SBNueva;
  QPushButton* SBSalir;
  bool FormCreate();
  void leer();
  void SBAnularClick();
  void SBModificarClick();
  void SBNuevaClick();
  void FormActivate() override;

 protected:
  void FormClose() override;

 private:
  QString nit_;
  bool solo_documentos_ = false;
};

// What the new note and the edit share: the row, its fields and the save.
class VentanaNota : public kv::Ventana {
  Q_OBJECT
 public:
  explicit VentanaNota(QWidget* parent);
  kv::ClientDataSet* CNota;
  kv::ClientDataSet* CTipos;
  QComboBox* LTipoNota;
  QLineEdit* Nit;
  QLineEdit* NombreCliente;
  QPlainTextEdit* Mensaje;
  QDateEdit* EFecha;
  QDateEdit* ERecordar;
  QPushButton* SBGrabar;
  QPushButton* SBSalir;
  // Posts and stores the row; the window closes unless the database refused it.
  void SBGrabarClick();

 protected:
  void escribir();
  void mostrar();
  void FormClose() override;
  void abrir_tipos();
};

class Tfnotascliente : public VentanaNota {
  Q_OBJECT
 public:
  explicit Tfnotascliente(QWidget* parent = nullptr);
  QComboBox* LTipo;
  QLineEdit* NroFac;
  QToolButton* SBBuscar;
  QCheckBox* CBCompromiso;
  bool FormCreate();
  void LTipoNotaChange();
  void CBCompromisoClick();
  void SBBuscarClick();
  // Resolves the typed document: "No existe el documento a pagar" and an empty number when there is none.
  void NroFacExit();
  void FormActivate() override;
  static int tipo_de_item(int item);
};

class Tfmodnotacliente : public VentanaNota {
  Q_OBJECT
 public:
  explicit Tfmodnotacliente(QWidget* parent = nullptr);
  bool FormCreate();
};
