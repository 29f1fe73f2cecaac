// The web build played in headless Chromium from a real game-server, as a phone's player
// would: on each screen the start-up flow reaches Home with an anonymous account the server
// made, the home screen's shot and UI report are written for the window's checks, a nickname
// is typed on the phone's keyboard, a run steered by swipes (a second finger resting now and
// then), revived once after the rewarded video, ends in game over and its record goes to the
// server as the page is hidden, and a reload keeps the coins, the best score, the games played and
// the account. Writes, per screen, home-WxH.png/.json and the run's record run-WxH.rec, and
// facts.json for web-test.sh to check.
//   node play.mjs BASE_URL OUT_DIR
import { launch, phone, state, waitForState, tap, swipe, nextFrames } from "./browser.mjs";
import fs from "node:fs";

const [base, out] = process.argv.slice(2);
const screens = [[390, 844, 2], [720, 1280, 1]];
const facts = [];

const atHome = (s) => s.menu && s.menu.section === "Home" && s.signIn && s.signIn.account.hasToken;

async function snapshot(page, name) {
  await page.evaluate(() => Module._lantern_hold(1));
  await page.evaluate((path) => {
    const size = Module.lengthBytesUTF8(path) + 1;
    const copy = Module._malloc(size);
    Module.stringToUTF8(path, copy, size);
    Module._lantern_report_next_frame(copy);
    Module._free(copy);
  }, "/tmp/ui-report.json");
  await nextFrames(page, 3);
  fs.writeFileSync(`${out}/${name}.json`, await page.evaluate(() => Module.FS.readFile("/tmp/ui-report.json", { encoding: "utf8" })));
  await page.screenshot({ path: `${out}/${name}.png` });
  await page.evaluate(() => Module._lantern_hold(0));
}

const browser = await launch();
try {
  for (const [width, height, scale] of screens) {
    const size = `${width}x${height}`;
    const { context, page, touch } = await phone(browser, width, height, scale);
    await page.goto(base);
    const home = await waitForState(page, atHome, `Home with an account at ${size}`);
    const sent = home.signIn.sent.map((r) => r.operation);
    if (!sent.some((op) => /anonym/i.test(op))) throw new Error(`no anonymous sign-in among ${JSON.stringify(sent)}`);
    console.log(`${size}: at Home, signed in (${sent.join(", ")})`);

    // The first entry asks for a nickname: typed on the phone's keyboard into the field.
    await waitForState(page, (s) => s.nickname && s.nickname.shown, "the nickname panel");
    await tap(page, touch, "NicknameField");
    await waitForState(page, () => true, "a frame");
    await nextFrames(page, 2);
    // The field starts with the default name: Backspace clears it first.
    const prefilled = (await state(page)).nickname.text;
    for (let i = 0; i < [...prefilled].length; ++i) await page.keyboard.press("Backspace");
    await page.keyboard.type("Web Rider");
    await page.keyboard.press("Backspace");
    const typed = await waitForState(page, (s) => s.nickname.text === "Web Ride", "the typed nickname", 10);
    await tap(page, touch, "SaveNameButton");
    await waitForState(page, (s) => !s.nickname.shown, "the nickname saved");
    console.log(`${size}: nickname typed on the keyboard: "${typed.nickname.text}"`);
    await snapshot(page, `home-${size}`);

    // A run steered by swipes: the first death is revived through the rewarded video's
    // stand-in, the offer at the second is turned down.
    await tap(page, touch, "StartArea");
    await waitForState(page, (s) => s.menu && s.menu.inRunObjects, "the run started", 20);
    const moves = ["left", "right", "up", "right", "down", "left"];
    let revived = false;
    for (let i = 0; ; ++i) {
      const s = await state(page);
      if (s.gameOverScreen && s.gameOverScreen.state === "Offer" && !revived) {
        await tap(page, touch, "ReviveForAdButton");
        await waitForState(page, (s) => s.gameOverScreen.state === "Hidden", "the run revived after the video", 60);
        revived = true;
        console.log(`${size}: revived after the video`);
        continue;
      }
      if (s.gameOverScreen && s.gameOverScreen.state !== "Hidden" && revived) break;
      if (i > 400) throw new Error("the run did not end");
      await swipe(page, touch, moves[i % moves.length], i % 3 === 1);
      await page.waitForTimeout(250);
    }
    await waitForState(page, (s) => s.gameOverScreen.state === "Offer" || s.gameOverScreen.state === "Result", "the game-over screen");
    const offer = await state(page);
    if (offer.gameOverScreen.state === "Offer") await tap(page, touch, "DeclineButton");
    const over = await waitForState(page, (s) => s.gameOverScreen.state === "Result", "the run's result");
    console.log(`${size}: game over, best score ${over.stored.bestScore}, coins ${over.stored.coins}`);
    // The run's record, for web-test.sh to replay in the native runner; the page going to the
    // background sends it to the server with its ticket.
    const record = await page.evaluate(() => Array.from(Module.FS.readFile("/tmp/run.rec")));
    fs.writeFileSync(`${out}/run-${size}.rec`, Buffer.from(record));
    // (The game takes the server's answer when it is shown again.)
    await page.evaluate(() => Module._lantern_page_hidden(1));
    await page.waitForTimeout(500);
    await page.evaluate(() => Module._lantern_page_hidden(0));
    const uploaded = (s) => ((s.backend.requests["/api/v1/run/record"] || {}).succeeded || 0) >= 1;
    await waitForState(page, uploaded, "the run's record uploaded", 30);

    // A reload is a new launch on the same browser profile.
    const before = over.stored;
    await page.waitForTimeout(1500);
    await page.reload();
    const again = await waitForState(page, atHome, `Home again after the reload at ${size}`);
    for (const key of ["coins", "bestScore", "playedGames"])
      if (again.stored[key] !== before[key]) throw new Error(`${key} ${before[key]} before the reload, ${again.stored[key]} after`);
    if (again.signIn.account.Name !== "Web Ride") throw new Error(`the nickname is "${again.signIn.account.Name}" after the reload`);
    if (again.signIn.sent.some((r) => /anonym/i.test(r.operation)))
      throw new Error("the reload made another anonymous account instead of keeping the first");
    console.log(`${size}: after the reload: coins ${again.stored.coins}, best ${again.stored.bestScore}, ` +
                `${again.stored.playedGames} played, the same account`);
    facts.push({ size, bestScore: before.bestScore, coins: before.coins, nickname: "Web Ride" });
    await context.close();
  }
} finally {
  await browser.close();
}
fs.writeFileSync(`${out}/facts.json`, JSON.stringify(facts));
