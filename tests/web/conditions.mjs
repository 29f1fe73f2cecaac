// The web build under bad conditions, in headless Chromium from a real game-server: a browser
// without WebGL2 shows a clear message instead of the game; a browser that refuses storage
// (IndexedDB failing) lets the game play and says progress will not be kept on this device; a
// page closed just after a death keeps the coins that death banked, as the desktop's store
// keeps them through a kill, and the run's record goes out on a keepalive fetch as the page
// closes and reaches the server (web-test.sh finds it there by the score written to
// OUT_DIR/closed.json).
//   node conditions.mjs BASE_URL OUT_DIR
import fs from "node:fs";
import { launch, phone, state, waitForState, tap, swipe } from "./browser.mjs";

const [base, out] = process.argv.slice(2);
const atHome = (s) => s.menu && s.menu.section === "Home" && s.signIn && s.signIn.account.hasToken;

async function shownMessage(page, id) {
  return page.evaluate((which) => {
    const element = document.getElementById(which);
    return element && !element.hidden && getComputedStyle(element).display !== "none" ? element.textContent : "";
  }, id);
}

// Saves the first-entry name (on the first run), starts a run from Home and swipes until the
// rider dies.
async function playToDeath(page, touch) {
  const menu = await waitForState(page, (s) => s.menu && s.menu.startArea, "the start area");
  if (menu.nickname && menu.nickname.shown) {
    await tap(page, touch, "SaveNameButton");
    await waitForState(page, (s) => !s.nickname.shown, "the nickname saved");
  }
  await tap(page, touch, "StartArea");
  await waitForState(page, (s) => s.menu && s.menu.inRunObjects, "the run started", 20);
  const moves = ["left", "right", "up", "right", "down", "left"];
  for (let i = 0; ; ++i) {
    const s = await state(page);
    if (s.gameOverScreen && s.gameOverScreen.state !== "Hidden") return s;
    if (i > 400) throw new Error("the run did not end");
    await swipe(page, touch, moves[i % moves.length]);
    await page.waitForTimeout(250);
  }
}

const browser = await launch();
try {
  {
    const { context, page } = await phone(browser, 390, 844, 2);
    await page.addInitScript(() => {
      const plain = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return kind === "webgl2" ? null : plain.call(this, kind, ...rest);
      };
    });
    await page.goto(base);
    await page.waitForSelector("#problem:not([hidden])", { timeout: 20000 });
    const text = await shownMessage(page, "problem");
    if (!/WebGL 2/.test(text)) throw new Error(`the message without WebGL2 is "${text}"`);
    if (await page.evaluate(() => !!(window.Module && Module.lanternRunning))) throw new Error("the game started without WebGL2");
    console.log(`no WebGL2: "${text}"`);
    await context.close();
  }
  {
    const { context, page, touch } = await phone(browser, 390, 844, 2);
    await page.addInitScript(() => {
      IDBFactory.prototype.open = function () {
        throw new DOMException("The user denied permission to access the database.", "SecurityError");
      };
    });
    await page.goto(base);
    await waitForState(page, atHome, "Home with storage refused");
    const text = await shownMessage(page, "storage");
    if (!/progress will not be kept on this device/.test(text)) throw new Error(`the message with storage refused is "${text}"`);
    const over = await playToDeath(page, touch);
    console.log(`storage refused: played to a score of ${over.scroller.score}; "${text}"`);
    await context.close();
  }
  {
    const { context, page: first, touch: firstTouch } = await phone(browser, 390, 844, 2);
    // The POSTs sent on a keepalive fetch once the page began to close, noted where the
    // profile's next page reads them: an XMLHttpRequest may be cancelled with a closing page.
    // This script's pagehide listener comes before the page's own.
    await context.addInitScript(() => {
      let closing = false;
      window.addEventListener("pagehide", () => { closing = true; });
      const plain = window.fetch;
      window.fetch = function (url, init) {
        if (init && init.keepalive && closing) {
          const path = new URL(url, location.href).pathname.replace(/^\/+/, "/");
          localStorage.setItem("keptWhileClosing", `${localStorage.getItem("keptWhileClosing") || ""} ${path}`);
        }
        return plain.apply(this, arguments);
      };
    });
    // Runs, each from a fresh opening of the page, until one banks coins at its death (blind
    // swipes often die before the first coin line); the close comes at once after that death.
    // What the death stored besides the coins (best score, games played) must survive too.
    let page = first;
    let touch = firstTouch;
    let banked = null;
    let last = null;
    for (let run = 0; run < 5 && !(banked && banked.coins > 0); ++run) {
      if (run > 0) {
        page = await context.newPage();
        touch = await context.newCDPSession(page);
      }
      await page.goto(base);
      await waitForState(page, atHome, "Home");
      last = await playToDeath(page, touch);
      banked = (await waitForState(page, (s) => s.stored, "the stored balances")).stored;
      await page.close();
    }
    const again = await context.newPage();
    await again.goto(base);
    const home = await waitForState(again, atHome, "Home after the page was closed");
    if (home.stored.coins < banked.coins) throw new Error(`${banked.coins} coins banked at the death, ${home.stored.coins} after the page was closed`);
    for (const key of ["bestScore", "playedGames"])
      if (home.stored[key] !== banked[key]) throw new Error(`${key} ${banked[key]} at the death, ${home.stored[key]} after the page was closed`);
    const kept = await again.evaluate(() => localStorage.getItem("keptWhileClosing") || "");
    if (!kept.split(" ").includes("/api/v1/run/record")) throw new Error(`the run's record did not go out on a keepalive fetch as the page closed (kept: "${kept}")`);
    fs.writeFileSync(`${out}/closed.json`, JSON.stringify({ score: last.scroller.score }));
    console.log(`closed after a death: ${banked.coins} coins banked, ${home.stored.coins} at the next opening; ` +
                `best ${home.stored.bestScore}, ${home.stored.playedGames} played; the run scored ${last.scroller.score}, ` +
                `sent as the page closed:${kept}`);
    await context.close();
  }
} finally {
  await browser.close();
}
