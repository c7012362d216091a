// A window's keys as a table: key -> action, seen before the focused control gets the key, the way the
// windows of this system preview their keys. Example: the counter receipt maps F2 to storing the receipt and
// acts whatever modifier is held; the invoice search acts only without Alt, Ctrl or Shift, except Shift+F12,
// which it names with its modifier.
#pragma once

#include <QHash>
#include <QObject>
#include <functional>

class QKeyEvent;
class QWidget;

namespace kv {

// When the keys of a window act.
enum class ModificadoresTeclas {
  Ninguno,     // only without Shift, Ctrl or Alt (most windows)
  Cualquiera,  // whatever modifier is held (the counter receipt, the invoice print)
  SinAltSolo,  // ignored while Alt is held without Ctrl and Shift
};

class TablaTeclas : public QObject {
  Q_OBJECT
 public:
  // Watches every key typed in the window or in any control inside it (not in other windows it opens).
  TablaTeclas(QWidget* ventana, ModificadoresTeclas regla);
  ~TablaTeclas() override;

  ModificadoresTeclas regla;

  // The key acts under the window's rule.
  void agregar(int tecla, std::function<void()> accion);
  // The key acts only with exactly these modifiers, whatever the rule (e.g. Shift+F12).
  void agregar(int tecla, Qt::KeyboardModifiers modificadores, std::function<void()> accion);
  void quitar(int tecla);
  // Asked before the key's own action, under the window's rule: true spends the key (a panel shown over the window
  // takes Esc before the window does). quitar leaves it.
  void anteponer(int tecla, std::function<bool()> antes);
  // Whether the key pressed alone reaches an action of the table.
  bool contiene(int tecla) const;

  // Runs the action the key calls for; true when one ran (the key is then spent).
  bool atender(QKeyEvent* k);

  // How the actions run: the windows pass them through Tfdm::protegido, so a failure is reported and the
  // window keeps working.
  std::function<void(const std::function<void()>&)> ejecutor;

  // Enter and Return move the focus on, as Tab does, while the focused control passes this test (edit fields
  // in most windows). Left empty, Enter is an ordinary key.
  std::function<bool(QWidget* foco)> enter_como_tab;

  // The modifiers that count (keypad and group switches do not).
  static Qt::KeyboardModifiers modificadores(const QKeyEvent* k);

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  struct Accion {
    std::function<void()> accion;
    bool exacta = false;
    Qt::KeyboardModifiers modificadores;
  };
  bool pasa_regla(Qt::KeyboardModifiers m) const;
  QWidget* ventana_;
  QHash<int, QList<Accion>> acciones_;
  QHash<int, QList<std::function<bool()>>> previas_;
};

// The test most windows use for Enter as Tab: line edits, combo boxes, date and number fields.
bool es_campo_edicion(QWidget* w);

}  // namespace kv
