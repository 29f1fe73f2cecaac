// The web build's figures in headless Chromium, from a game-server that serves it: bytes
// transferred on a first visit and on a second one, opening the page to its first drawn frame
// and to Home, and the main-loop callback's time a frame during a run at 720x1280. Prints
// name=value lines; scripts/web-bench runs it.
// The second visit opens the page again in the same browser profile after the first page was
// closed, as a player coming back does. A reload of a page still playing is printed apart: the
// new page cannot run before Chromium has torn down the old page's WebGL context, which waits
// in the GPU process for SwiftShader to finish (ContextVk::finishImpl, about 2 s here), so that
// figure is the software GPU's and not the page's.
//   node page-bench.mjs BASE_URL
import { launch, phone, state, waitForState, tap } from "../../tests/web/browser.mjs";

const [base] = process.argv.slice(2);
const atHome = (s) => s.menu && s.menu.section === "Home" && s.signIn && s.signIn.account.hasToken;

async function visit(page, how) {
  const responses = [];
  const onResponse = (response) => responses.push(response);
  page.on("response", onResponse);
  if (how === "reload") await page.reload(); else await page.goto(base);
  await waitForState(page, atHome, "Home");
  const home = await page.evaluate(() => performance.now());
  const first = await page.evaluate(() => Module.lanternFirstFrame);
  page.off("response", onResponse);
  // What came over the network: the service worker's answers are not transfers.
  const fromNetwork = responses.filter((r) => !r.fromServiceWorker());
  // The server sends every file whole with its length: the compressed size when compressed.
  let bytes = 0;
  for (const r of fromNetwork) bytes += Number((await r.headerValue("content-length")) || 0);
  return { bytes, requests: fromNetwork.map((r) => r.url()), first, home };
}

function percentile(sorted, p) {
  return sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];
}

const browser = await launch();
try {
  const { context, page: firstPage } = await phone(browser, 720, 1280, 1);
  const first = await visit(firstPage, "open");
  console.log(`first_visit_transferred_bytes=${first.bytes} requests=${first.requests.length}`);
  console.log(`first_frame_ms=${first.first.toFixed(0)} home_ms=${first.home.toFixed(0)} (from opening the page)`);
  // The service worker has the build now; the second visit asks the network only for the page.
  await firstPage.waitForTimeout(2000);
  await firstPage.close();
  const page = await context.newPage();
  page.on("pageerror", (error) => console.error(`page error: ${error.message}`));
  const touch = await context.newCDPSession(page);
  const second = await visit(page, "open");
  const apiCalls = second.requests.filter((url) => url.includes("/api/"));
  const files = second.requests.filter((url) => !url.includes("/api/"));
  console.log(`second_visit_file_requests=${files.length} (${files.map((u) => new URL(u).pathname).join(" ")}) ` +
              `bytes_from_network=${second.bytes} api_requests=${apiCalls.length} first_frame_ms=${second.first.toFixed(0)} ` +
              `home_ms=${second.home.toFixed(0)}`);
  await page.waitForTimeout(2000);
  const reloaded = await visit(page, "reload");
  console.log(`reload_first_frame_ms=${reloaded.first.toFixed(0)} home_ms=${reloaded.home.toFixed(0)} ` +
              `(includes tearing down the old page's WebGL context on SwiftShader)`);

  // Frame work: a run at 720x1280, the callback's times over 15 seconds of play.
  const s = await state(page);
  if (s.nickname && s.nickname.shown) await tap(page, touch, "SaveNameButton");
  await waitForState(page, (t) => !t.nickname || !t.nickname.shown, "the nickname panel closed");
  const before = await page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._lantern_frame_times())).length);
  await tap(page, touch, "StartArea");
  const playStart = Date.now();
  await page.waitForTimeout(15000);
  const times = await page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._lantern_frame_times())));
  const played = (Date.now() - playStart) / 1000;
  const run = times.slice(before).sort((a, b) => a - b);
  // The callbacks' rate beside their time: under 60 a second, the browser held frames back,
  // for drawing (SwiftShader's) that the callback's own time leaves out.
  console.log(`frame_callback_ms_median=${percentile(run, 0.5).toFixed(2)} p99=${percentile(run, 0.99).toFixed(2)} ` +
              `frames=${run.length} frames_per_second=${(run.length / played).toFixed(1)} (logic steps, scene and UI ` +
              `drawing submitted to WebGL2; the GPU's own work, SwiftShader here, runs after the callback)`);
} finally {
  await browser.close();
}
