// Every third party of the demo as shipped, opened in its editor inside the real main window and stored with F2 as
// it stands: the customers in "Modificar cliente" (from the invoice view's "Editar cliente" where the customer has an
// invoice), the suppliers in "Modificar acreedor" (from the supplier list's F4), every third party in "Modificar
// tercero". Each opens with its stored name in "Razón social", stores without a refusal, says in the status bar whom it
// stored, and its rows read back as they were. What the customer editor is not to store (a text that is no value of
// its field, a missing name) is refused by F2 with the keys on the field to mend, and nothing is stored or said
// stored; the other editors take the keys to the missing name too.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include "app/acceso.h"
#include "app/principal.h"
#include "app/registro_ventanas.h"
#include "cash/buscfactura.h"
#include "cash/consfactventa.h"
#include "customers/modcliente.h"
#include "customers/modtercero.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmter.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "data/ventanas.h"
#include "payables/buscprove.h"
#include "payables/modproveedor.h"
#include "tests/app/principal_prueba.h"
#include "tests/support/entorno.h"
#include "ui/grilla.h"

namespace {

class FichasDemo : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(p.recibo(), nullptr) << p.mensajes().toStdString();
    p.e->dialogos.limpiar_registro();
  }
  template <class T>
  T* activa() const {
    return p.activa<T>();
  }
  QStringList hijas() const {
    QStringList r;
    for (QMdiSubWindow* s : p.principal->mdi->subWindowList())
      if (s->widget()) r << s->widget()->objectName();
    return r;
  }
  void tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { p.tecla(k, m); }
  QStringList mensajes() const { return p.e->dialogos.textos(); }
  // Closes every child but the counter receipt.
  void cerrar_otras() {
    for (QMdiSubWindow* s : p.principal->mdi->subWindowList())
      if (s->widget() != p.recibo()) s->close();
    p.procesar();
  }
  // The editor a child opened, once it is the active one (a mnemonic presses its button a moment later).
  template <class T>
  T* abierta() const {
    (void)QTest::qWaitFor([this] { return activa<T>() != nullptr; }, 2000);
    return activa<T>();
  }
  QStringList nits(const QString& condicion) const {
    QStringList r;
    for (const auto& f : kv::filas(fdm->Ketrova, "SELECT TERC_NIT FROM TERCEROS WHERE " + condicion + " ORDER BY 1"))
      r << f[0].toString().trimmed();
    return r;
  }
  // A table's row of the third party, column by column, but what every store stamps: the user of the last change and
  // the row's version.
  std::string fila(const QString& tabla, const QString& nit) const {
    kv::ClientDataSet ds("Fila");
    ds.set_conexion(&fdm->Ketrova);
    ds.set_sql("SELECT * FROM " + tabla + " WHERE TERC_NIT = ?");
    ds.set_parametros({nit});
    ds.abrir();
    QStringList r;
    if (ds.vacio()) return {};
    for (int i = 0; i < ds.campos(); ++i) {
      const QString c = ds.campo(i).nombre;
      if (c.endsWith("_USUARIO") || c.endsWith("_VERSION")) continue;
      r << c + "=" + ds.texto(c);
    }
    return r.join("; ").toStdString();
  }
  // What changed between two readings of a row: "COLUMN=before -> after", one per column.
  static std::string cambios(const std::string& antes, const std::string& despues) {
    const QStringList a = QString::fromStdString(antes).split("; "), d = QString::fromStdString(despues).split("; ");
    QStringList r;
    for (qsizetype i = 0; i < std::max(a.size(), d.size()); ++i)
      if (a.value(i) != d.value(i)) r << a.value(i) + " -> " + d.value(i);
    return r.join(", ").toStdString();
  }
  // A legal person's type, as its TIPO_ID row or the code 'J' says: its name parts are off.
  bool juridica(const QString& nit) const {
    return kv::valor_unico(fdm->Ketrova,
                           "SELECT COUNT(*) FROM TERCEROS T LEFT JOIN TIPO_ID I ON I.TIID_COD = T.TERC_TIPOID "
                           "WHERE T.TERC_NIT = ? AND (T.TERC_TIPOID = 'J' OR I.TIID_NATUR = 'J')",
                           {nit})
               .toInt() > 0;
  }
  QString nombre(const QString& nit) const {
    return kv::valor_unico(fdm->Ketrova, "SELECT TERC_NOM FROM TERCEROS WHERE TERC_NIT = ?", {nit})
        .toString()
        .trimmed();
  }

  // "Modificar acreedor" of the supplier `nit`, as the supplier list's F4 opens it from a search by NIT.
  Tfmodproveedor* abrir_acreedor(const QString& nit) {
    auto* lista = static_cast<Tfbuscprove*>(kv::crear_ventana("Tfbuscprove"));
    EXPECT_TRUE(lista) << mensajes().join(" | ").toStdString();
    if (!lista) return nullptr;
    kv::mostrar_hija(lista);
    p.procesar();
    lista->RaNit->setChecked(true);
    lista->EBuscar->setFocus();
    QTest::keyClicks(lista->EBuscar, nit);
    tecla(Qt::Key_Return);
    lista->DBGrid1->setFocus();
    tecla(Qt::Key_F4);
    return abierta<Tfmodproveedor>();
  }

  // The third party's editor of `nit`: the list's F4, hidden at the counter, hands the NIT over so.
  Tfmodtercero* abrir_tercero(const QString& nit) {
    fdmter->nit_tercero = nit;
    QWidget* w = kv::crear_ventana("Tfmodtercero");
    EXPECT_TRUE(w) << mensajes().join(" | ").toStdString();
    if (!w) return nullptr;
    kv::mostrar_hija(w);
    return abierta<Tfmodtercero>();
  }

  // From the counter receipt: F8, the invoice's number, Enter, its row, F4; nullptr when the search does not list it
  // (its first list is the last days' invoices of the branch).
  Tfconsfactventa* abrir_vista_factura(const QString& prefijo, const QString& numero) {
    p.recibo()->findChild<QLineEdit*>("Nrofac")->setFocus();
    tecla(Qt::Key_F8);
    auto* busqueda = activa<Tfbuscfactura>();
    EXPECT_NE(busqueda, nullptr) << hijas().join(",").toStdString();
    if (!busqueda) return nullptr;
    busqueda->RaNumero->click();
    busqueda->TxBuscar->setFocus();
    QTest::keyClicks(busqueda->TxBuscar, numero);
    tecla(Qt::Key_Return);
    int fila = -1;
    for (int r = 0; r < busqueda->CBusccomp->registros(); ++r)
      if (busqueda->CBusccomp->valor(r, "FACT_NUMERO").toString() == numero &&
          busqueda->CBusccomp->valor(r, "PREF_PRE").toString().trimmed() == prefijo)
        fila = r;
    if (fila < 0) {
      cerrar_otras();
      return nullptr;
    }
    busqueda->DBGrid1->setFocus();
    busqueda->DBGrid1->setCurrentIndex(busqueda->DBGrid1->model()->index(fila, 1));
    tecla(Qt::Key_F4);
    return activa<Tfconsfactventa>();
  }

  // The installation as make-demo.sh leaves it, with the day's invoices of the north branch, where ADMIN works.
  kv::test::PrincipalPrueba p{"ADMIN", true};
};

// Seven of the demo's customers are companies of type "31" (a legal person by its TIPO_ID row), three are persons
// of type "13" whose stored name has no parts: all open with their name and store as they are.
TEST_F(FichasDemo, CadaClienteSeAbreConSuNombreYSeGuardaComoEsta) {
  const QStringList clientes = nits("TERC_CLIE = 'S'");
  ASSERT_EQ(clientes.size(), 11);
  QStringList desde_factura;
  for (const QString& nit : clientes) {
    SCOPED_TRACE(nit.toStdString());
    p.e->dialogos.limpiar_registro();
    const QString nombre = this->nombre(nit);
    const std::string tercero = fila("TERCEROS", nit), cliente = fila("CLIENTES", nit);
    Tfconsfactventa* vista = nullptr;
    for (const auto& f : kv::filas(
             fdm->Ketrova, "SELECT PREF_PRE, FACT_NUMERO FROM FACTURAS WHERE TERC_NIT = ? ORDER BY FACT_ID", {nit}))
      if (!vista) vista = abrir_vista_factura(f[0].toString().trimmed(), f[1].toString());
    if (vista) {
      // Alt+L: "Editar c&liente" of the invoice view.
      tecla(Qt::Key_L, Qt::AltModifier);
      desde_factura << nit;
    } else {
      // No invoice the counter lists names the customer: opened as every opener hands it over.
      fdmter->nit_tercero = nit;
      QWidget* w = kv::crear_ventana("Tfmodcliente");
      ASSERT_TRUE(w) << mensajes().join(" | ").toStdString();
      kv::mostrar_hija(w);
    }
    auto* editor = abierta<Tfmodcliente>();
    ASSERT_NE(editor, nullptr) << hijas().join(",").toStdString() << mensajes().join(" | ").toStdString();
    EXPECT_EQ(editor->EApellido1->isEnabled(), !juridica(nit));
    EXPECT_EQ(editor->ENombre->text().trimmed().toStdString(), nombre.toStdString());
    editor->ENit->setFocus();
    fdm->barra()->timer_vencido();
    tecla(Qt::Key_F2);
    EXPECT_TRUE(mensajes().isEmpty()) << mensajes().join(" | ").toStdString();
    EXPECT_EQ(fdm->barra()->texto(), "El cliente " + nit + " " + nombre + " quedó grabado.");
    EXPECT_EQ(editor->ENombre->text().trimmed().toStdString(), nombre.toStdString());
    EXPECT_EQ(cambios(tercero, fila("TERCEROS", nit)), "");
    EXPECT_EQ(cambios(cliente, fila("CLIENTES", nit)), "");
    cerrar_otras();
  }
  // The three companies invoiced today at the branch, at least, from their invoices' views.
  for (const char* nit : {"830111222", "900540054", "900555777"})
    EXPECT_TRUE(desde_factura.contains(nit)) << nit << " " << desde_factura.join(",").toStdString();
}

// The suppliers from the supplier list's F4, and every third party (banks, the tax office, the company itself) in
// the third party's editor.
TEST_F(FichasDemo, CadaAcreedorYCadaTerceroSeGuardanComoEstan) {
  fdm->modo_mantenimiento = true;
  // The store copies a supplier to the related companies; the demo's ones are not installed here.
  kv::ejecutar(fdm->Ketrova, "DELETE FROM REPLICA_COMPRAS");
  const QStringList proveedores = nits("EXISTS (SELECT 1 FROM PROVEEDORES P WHERE P.TERC_NIT = TERCEROS.TERC_NIT)");
  ASSERT_FALSE(proveedores.isEmpty());
  for (const QString& nit : proveedores) {
    SCOPED_TRACE(nit.toStdString());
    p.e->dialogos.limpiar_registro();
    const std::string tercero = fila("TERCEROS", nit), proveedor = fila("PROVEEDORES", nit);
    auto* editor = abrir_acreedor(nit);
    ASSERT_NE(editor, nullptr) << hijas().join(",").toStdString() << mensajes().join(" | ").toStdString();
    EXPECT_EQ(editor->EApellido1->isEnabled(), !juridica(nit));
    EXPECT_EQ(editor->ENombre->text().trimmed().toStdString(), nombre(nit).toStdString());
    editor->ENit->setFocus();
    fdm->barra()->timer_vencido();
    tecla(Qt::Key_F2);
    EXPECT_TRUE(mensajes().isEmpty()) << mensajes().join(" | ").toStdString();
    EXPECT_EQ(fdm->barra()->texto(), "El acreedor " + nit + " " + nombre(nit) + " quedó grabado.");
    EXPECT_EQ(cambios(tercero, fila("TERCEROS", nit)), "");
    EXPECT_EQ(cambios(proveedor, fila("PROVEEDORES", nit)), "");
    cerrar_otras();
  }

  for (const QString& nit : nits("1 = 1")) {
    SCOPED_TRACE(nit.toStdString());
    p.e->dialogos.limpiar_registro();
    const std::string tercero = fila("TERCEROS", nit);
    auto* editor = abrir_tercero(nit);
    ASSERT_NE(editor, nullptr) << hijas().join(",").toStdString() << mensajes().join(" | ").toStdString();
    EXPECT_EQ(editor->EApellido1->isEnabled(), !juridica(nit));
    EXPECT_EQ(editor->ENombre->text().trimmed().toStdString(), nombre(nit).toStdString());
    editor->ENit->setFocus();
    fdm->barra()->timer_vencido();
    tecla(Qt::Key_F2);
    EXPECT_TRUE(mensajes().isEmpty()) << mensajes().join(" | ").toStdString();
    EXPECT_EQ(fdm->barra()->texto(), "El tercero " + nit + " " + nombre(nit) + " quedó grabado.");
    EXPECT_EQ(cambios(tercero, fila("TERCEROS", nit)), "");
    cerrar_otras();
  }
}

// JUAN CARLOS PEREZ GOMEZ from his invoice FVN 00000003, "Editar cliente" (Alt+L): each text typed into a field
// that is no value of what the field holds stays there at F2, named in the message, with the keys on it to be
// mended, and nothing is stored or said stored; an emptied name too. Mended, F2 stores the customer as he was, says
// so, and the keys go back to the NIT.
TEST_F(FichasDemo, ElEditorDelClienteRechazaLoQueNoEsSuyoYDiceLoQueGraba) {
  const QString nit = "79123456", nombre = "JUAN CARLOS PEREZ GOMEZ";
  ASSERT_NE(abrir_vista_factura("FVN", "00000003"), nullptr) << mensajes().join(" | ").toStdString();
  tecla(Qt::Key_L, Qt::AltModifier);
  auto* editor = abierta<Tfmodcliente>();
  ASSERT_NE(editor, nullptr) << hijas().join(",").toStdString();
  const std::string tercero = fila("TERCEROS", nit), cliente = fila("CLIENTES", nit);
  // The field's tab brought forward, its text replaced by keys.
  auto escribir = [&](QLineEdit* c, const QString& texto) {
    for (int i = 0; i < editor->PageControl1->count(); ++i)
      if (editor->PageControl1->widget(i)->isAncestorOf(c)) editor->PageControl1->setCurrentIndex(i);
    c->setFocus();
    c->selectAll();
    QTest::keyClick(c, Qt::Key_Delete);
    QTest::keyClicks(c, texto);
  };
  struct Caso {
    const char* campo;
    const char* texto;
    const char* mensaje;
  };
  const Caso casos[] = {
      {"EDtomax", "PEREZ", "'PEREZ' no es un valor válido para el campo Dscto máx."},
      {"EDtomax", "150", "'150' no es un valor válido para el campo Dscto máx.: un porcentaje va de 0 a 100."},
      {"EDias", "PEREZ", "'PEREZ' no es un número entero válido para el campo Dias credito"},
      {"EDias", "-30", "'-30' no es un valor válido para el campo Dias credito: no puede ser negativo."},
      {"ECupo", "-1000", "'-1000' no es un valor válido para el campo Cupo crédito: no puede ser negativo."},
      {"EDtopor", "-5", "'-5' no es un valor válido para el campo Dscto directo.: un porcentaje va de 0 a 100."},
      {"ERecargo", "101", "'101' no es un valor válido para el campo Recargo: un porcentaje va de 0 a 100."},
      {"EDiasbloq", "-1", "'-1' no es un valor válido para el campo Bloq: no puede ser negativo."},
      {"EDiafac", "x", "'x' no es un número entero válido para el campo Facturar hasta día"},
      {"EValormes", "1e5", "'1e5' no es un valor válido para el campo Mensualidad"},
      {"ERteica", "150", "'150' no es un valor válido para el campo Porcentaje ReteICA: un porcentaje va de 0 a 100."},
      {"ERtftebase", "-1", "'-1' no es un valor válido para el campo Base mínima: no puede ser negativo."},
      {"EVrpasivo", "-1", "'-1' no es un valor válido para el campo Vr. Pasivos: no puede ser negativo."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.campo) + " " + c.texto);
    auto* campo = editor->findChild<QLineEdit*>(c.campo);
    ASSERT_NE(campo, nullptr);
    const QString antes = campo->text();
    p.e->dialogos.limpiar_registro();
    fdm->barra()->timer_vencido();
    escribir(campo, c.texto);
    tecla(Qt::Key_F2);
    EXPECT_EQ(mensajes().join(" | ").toStdString(), c.mensaje);
    EXPECT_EQ(QApplication::focusWidget(), campo) << "the keys go to the refused field";
    EXPECT_EQ(campo->text(), c.texto);
    EXPECT_EQ(fdm->barra()->texto(), "") << "nothing is said stored";
    EXPECT_EQ(cambios(tercero, fila("TERCEROS", nit)), "");
    EXPECT_EQ(cambios(cliente, fila("CLIENTES", nit)), "");
    escribir(campo, antes);
  }

  // The name emptied: refused with the keys on it.
  p.e->dialogos.limpiar_registro();
  escribir(editor->ENombre, "");
  tecla(Qt::Key_Tab);
  tecla(Qt::Key_F2);
  EXPECT_EQ(mensajes().join(" | ").toStdString(), "Falta ingresar el nombre del tercero.");
  EXPECT_EQ(QApplication::focusWidget(), editor->ENombre);
  EXPECT_EQ(cambios(tercero, fila("TERCEROS", nit)), "");

  // Mended: stored as he was, said, and the keys on the NIT.
  p.e->dialogos.limpiar_registro();
  QTest::keyClicks(editor->ENombre, nombre);
  editor->PageControl1->setCurrentIndex(0);
  editor->EDias->setFocus();
  tecla(Qt::Key_F2);
  EXPECT_EQ(mensajes().join(" | ").toStdString(), "");
  EXPECT_EQ(fdm->barra()->texto(), "El cliente 79123456 JUAN CARLOS PEREZ GOMEZ quedó grabado.");
  EXPECT_EQ(QApplication::focusWidget(), editor->ENit);
  EXPECT_EQ(cambios(tercero, fila("TERCEROS", nit)), "");
  EXPECT_EQ(cambios(cliente, fila("CLIENTES", nit)), "");
}

// The third party's and the supplier's editors, the name emptied and F2 pressed from the next field: the message,
// the keys on the name, nothing stored.
TEST_F(FichasDemo, LosEditoresDeTerceroYAcreedorLlevanLasTeclasAlNombreQueFalta) {
  fdm->modo_mantenimiento = true;
  const QString nit = "900111222";
  const std::string tercero = fila("TERCEROS", nit);
  ASSERT_TRUE(juridica(nit));
  auto* acreedor = abrir_acreedor(nit);
  ASSERT_NE(acreedor, nullptr) << hijas().join(",").toStdString() << mensajes().join(" | ").toStdString();
  auto* editor = abrir_tercero(nit);
  ASSERT_NE(editor, nullptr) << hijas().join(",").toStdString();
  for (QLineEdit* nombre : {editor->ENombre, acreedor->ENombre}) {
    p.principal->mdi->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(
        (nombre == editor->ENombre ? static_cast<QWidget*>(editor) : acreedor)->parentWidget()));
    p.procesar();
    p.e->dialogos.limpiar_registro();
    nombre->setFocus();
    nombre->selectAll();
    QTest::keyClick(nombre, Qt::Key_Delete);
    tecla(Qt::Key_Tab);
    ASSERT_NE(QApplication::focusWidget(), nombre);
    tecla(Qt::Key_F2);
    EXPECT_EQ(mensajes().join(" | ").toStdString(), "Falta ingresar el nombre del tercero.");
    EXPECT_EQ(QApplication::focusWidget(), nombre);
    EXPECT_EQ(cambios(tercero, fila("TERCEROS", nit)), "");
  }
  // Both asked, on closing, whether to let the emptied name go.
  for (int i = 0; i < 2; ++i) p.e->dialogos.responder(true);
}

}  // namespace
