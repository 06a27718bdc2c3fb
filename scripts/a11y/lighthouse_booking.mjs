// scripts/a11y/lighthouse_booking.mjs: Lighthouse's accessibility score of the booking result, a page only a form's post reaches.
//
// node lighthouse_booking.mjs LIGHTHOUSE_CLI BASE COOKIE FILL_SCRIPT OUT_JSON: opens BASE/reservation_add.asp
// with the session cookie in a phone-sized window, runs FILL_SCRIPT (the page check's booking
// filler, which sends the form), then takes a Lighthouse snapshot of the result (mobile settings,
// accessibility only) and writes its report to OUT_JSON. Puppeteer and Lighthouse are the ones
// beside LIGHTHOUSE_CLI (its node_modules).
import { readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { pathToFileURL } from 'node:url';

const [cli, base, cookie, fillFile, out] = process.argv.slice(2);
const lighthouseDir = dirname(dirname(cli));
const require = createRequire(join(lighthouseDir, 'package.json'));
const puppeteer = (await import(pathToFileURL(require.resolve('puppeteer-core')).href)).default;
const { startFlow } = await import(pathToFileURL(join(lighthouseDir, 'core', 'index.js')).href);

const args = ['--headless=new', '--disable-gpu'];
if (process.geteuid() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: process.env.CHROME_PATH, args });
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 412, height: 823, deviceScaleFactor: 1.75, isMobile: true, hasTouch: true });
  await page.setExtraHTTPHeaders({ Cookie: cookie });
  await page.goto(base + '/reservation_add.asp', { waitUntil: 'load' });
  await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), page.evaluate(readFileSync(fillFile, 'utf8'))]);
  const flow = await startFlow(page, { config: { extends: 'lighthouse:default', settings: { onlyCategories: ['accessibility'] } } });
  await flow.snapshot({ name: 'booking result' });
  const result = await flow.createFlowResult();
  writeFileSync(out, JSON.stringify(result.steps[0].lhr));
} finally {
  await browser.close();
}
