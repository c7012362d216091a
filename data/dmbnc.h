// The banks data module: bank accounts and bank documents (deposits, cheques, notes, transfers, returned
// cheques), numbered per bank account and prefix, and the bank posting.
// Example: deposit 000045 of account 3 with prefix "0000".
#pragma once

#include <QObject>

#include "data/modulos.h"

class Tfdmbnc : public QObject {
 public:
  explicit Tfdmbnc(QObject* parent = nullptr);

  QString id_consigna_impr, id_cheque, id_retiro, id_notadebito, id_notacredito, id_traslado, id_devolcheq;

  void registre_prefijoBnco(int tipo, int cuenta);
  bool existe_numerobco(int tipo, int cuenta, const QString& numero, const QString& prefijo);
  bool valide_numerobnco(int tipo, int cuenta, const QString& prefijo, QString& numero, const QString& actual);

  int abre_interfaz(int tipo, int cuenta, const QString& prefijo, bool preguntar);
  // The interfaces abre_interfaz chooses among; read in 'en' when given.
  std::vector<std::pair<int, QString>> interfaces(int tipo, int cuenta, const QString& prefijo,
                                                  kv::Transaction* en = nullptr);
  int contabilice_consigna(int id_doc, int id_interfaz, const QDate& fecha);
  int contabilice_notadebito(int id_doc, int id_interfaz, const QDate& fecha);
  int contabilice_notacredito(int id_doc, int id_interfaz, const QDate& fecha);
  int contabilice_devolcheq(int id_doc, int id_interfaz, const QDate& fecha);
  int contabilice_traslacuenta(int id_doc, int id_interfaz, const QDate& fecha);

 private:
  bool por_cuenta(int tipo);
  QString* campo_id(int tipo);
};
