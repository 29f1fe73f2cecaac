// What the web build's browser tests and benchmark share: Debian's headless Chromium driven by
// playwright-core (no browser download), a phone's screen with touch, and the page's exported
// lantern_* functions read from the test's side.
import { chromium } from "playwright-core";

export const chromiumPath = process.env.LANTERN_CHROMIUM || "/usr/bin/chromium-headless-shell";

export async function launch() {
  const args = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
                "--autoplay-policy=no-user-gesture-required"];
  // Chromium's sandbox cannot start as root; as anyone else it stays on.
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  return chromium.launch({ executablePath: chromiumPath, headless: true, args });
}

// A phone in portrait: CSS size, pixel ratio, touch.
export async function phone(browser, width, height, scale) {
  const context = await browser.newContext({ viewport: { width, height }, deviceScaleFactor: scale, isMobile: true,
                                             hasTouch: true });
  const page = await context.newPage();
  page.on("console", (message) => { if (process.env.LANTERN_WEB_VERBOSE) console.log(`page: ${message.text()}`); });
  page.on("pageerror", (error) => console.error(`page error: ${error.message}`));
  return { context, page, touch: await context.newCDPSession(page) };
}

export async function state(page) {
  return page.evaluate(() => (window.Module && Module.lanternRunning ? JSON.parse(Module.UTF8ToString(Module._lantern_state())) : {}));
}

// Waits, frame by frame, until test(state) holds; fails with the last state after `seconds`.
export async function waitForState(page, test, what, seconds = 60) {
  const end = Date.now() + seconds * 1000;
  let last = {};
  while (Date.now() < end) {
    last = await state(page);
    if (test(last)) return last;
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => done())));
  }
  throw new Error(`timed out waiting for ${what}; the last state: ${JSON.stringify(last).slice(0, 4000)}`);
}

export async function elementRect(page, name) {
  const text = await page.evaluate((n) => {
    const size = Module.lengthBytesUTF8(n) + 1;
    const copy = Module._malloc(size);
    Module.stringToUTF8(n, copy, size);
    const rect = Module.UTF8ToString(Module._lantern_element_rect(copy));
    Module._free(copy);
    return rect;
  }, name);
  return text ? JSON.parse(text) : null;
}

async function touchEvent(touch, type, points) {
  await touch.send("Input.dispatchTouchEvent", { type, touchPoints: points.map(([x, y], id) => ({ x, y, id })) });
}

// A tap with one finger where the element of that name is drawn.
export async function tap(page, touch, name, seconds = 20) {
  const end = Date.now() + seconds * 1000;
  let rect = null;
  while (!(rect = await elementRect(page, name))) {
    if (Date.now() > end) {
      throw new Error(`no element named ${name} on the screen; the last state: ${JSON.stringify(await state(page)).slice(0, 4000)}`);
    }
    await page.waitForTimeout(50);
  }
  const at = [rect.x + rect.width / 2, rect.y + rect.height / 2];
  await touchEvent(touch, "touchStart", [at]);
  await touchEvent(touch, "touchEnd", []);
}

// A quick stroke from the middle of the screen, as the input scripts' swipe: three moves over
// 0.1 s and a release; with `second`, another finger rests on the screen meanwhile.
export async function swipe(page, touch, direction, second = false) {
  const { width, height } = page.viewportSize();
  const from = [width / 2, height / 2];
  const step = { left: [-1, 0], right: [1, 0], up: [0, -1], down: [0, 1] }[direction];
  const reach = Math.min(width, height) * 0.3;
  const extra = second ? [[width * 0.2, height * 0.85]] : [];
  await touchEvent(touch, "touchStart", [from, ...extra]);
  for (let i = 1; i <= 3; ++i) {
    await page.waitForTimeout(33);
    await touchEvent(touch, "touchMove", [[from[0] + step[0] * reach * i / 3, from[1] + step[1] * reach * i / 3], ...extra]);
  }
  await touchEvent(touch, "touchEnd", extra);
  if (second) await touchEvent(touch, "touchEnd", []);
}

export async function nextFrames(page, count) {
  for (let i = 0; i < count; ++i) await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => done())));
}
