// The receivables data module: customer notes, advances, applications, the receivables posting, and the
// look-ups that find an open document and its balance (e.g. the invoice a customer comes to pay).
#pragma once

#include <QDate>
#include <QObject>
#include <vector>

#include "data/dataset.h"
#include "data/decimal.h"
#include "data/modulos.h"

class Tfdmcar : public QObject {
 public:
  explicit Tfdmcar(QObject* parent = nullptr);

  QString id_notadb, id_notacr, id_aplicacion, id_anticipo;
  kv::Decimal saldo_doc, retefuente_doc, reteiva_doc, reteica_doc, retecree_doc;
  // The receivables statement was opened to pick a document for the window that opened it.
  bool seleccion_cartera = false;

  // --- batches of documents and credits ---------------------------------------------------------------------
  struct DocumentoLote {
    int tipo = 0;
    int id = 0;
  };
  // A new batch number (CAMBIE_ID_CONS) and one CONSOLIDE_FALTANTES row per document, items numbered from 0 in
  // the order given, for the destination type; one transaction. Returns the batch.
  int grabe_lote(const std::vector<DocumentoLote>& documentos, int destino);
  // The same batch and, in the same transaction, CONSOLIDE_PENDIENTES over it. A desk that meets another one
  // consolidating the same document waits for it and tries again with what is pending then.
  int consolide_pendientes(const std::vector<DocumentoLote>& documentos, int destino);
  // Cancels a valid credit causation and, with a reason, writes it into the credit's cancellation audit rows;
  // one transaction.
  void anule_credito(int id, const QString& razon);
  // Deletes a cancelled credit causation with its instalments, and writes the reason into its deletion audit
  // rows; one transaction. A credit with a paid instalment is kept: false after telling so.
  bool elimine_credito(int id, const QString& razon);

  // Marks a customer note (the table and column prefix of its kind) to be sent without an invoice reference; a
  // note already marked is left as it is.
  void marque_sin_referencia(const QString& tabla, const QString& columna, int id);

  // Fields of the caller's line that receive what was found.
  struct CamposDocumento {
    QString id, retefuente, reteiva, reteica, retecree, descuento, saldo, sucursal;
  };
  bool valide_doc_cartera(const QString& nit, int tipo, const QString& prefijo, const QString& numero,
                          const QDate& fecha, kv::ClientDataSet& linea, const CamposDocumento& campos);
  int id_doc(int tipo, const QString& prefijo, const QString& numero, const QString& nit, const QDate& fecha);
  kv::Decimal saldo_doc_cartera(int tipo, int id, const QDate& fecha);
  kv::Decimal saldo_doc_cartera_sinr(int tipo, int id, const QDate& fecha);

  int abre_interfaz(int tipo, const QString& prefijo, bool preguntar);
  int contabilice_notadb(int id_doc, int id_interfaz, const QDate& fecha);
  int contabilice_notacr(int id_doc, int id_interfaz, const QDate& fecha);
  int contabilice_aplica(int id_doc, int id_interfaz, const QDate& fecha);
  int contabilice_deterioro(int id_doc, int id_interfaz, const QDate& fecha);
  QString nombre_copia(int tipo, int id) { return kv::nombre_copia(tipo, id); }

 private:
  kv::Decimal saldo(const char* procedimiento, int tipo, int id, const QDate& fecha);
};
